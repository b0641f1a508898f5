#pragma once
// A body the physics world moves (dynamic) or that moves with its transform (kinematic). Its colliders are
// the enabled solid colliders on its object and its descendants that have no nearer Rigidbody.
//
// - Kinematic: the body follows its transform before each step and pushes dynamic bodies out of its way;
//   its velocity is the one its motion implies.
// - Dynamic: after each step its world pose is written back to its transform. A transform moved by code
//   between steps teleports the body there (velocity kept). Below y = -50 it leaves the physics world
//   (its object stays as it is) until code moves it or makes it kinematic.
// - SetKinematic may switch either way at any time (enemies become ragdolls); it takes effect before the
//   next step. A body switched to dynamic starts at rest (a SetVelocity after the switch still applies).
// - AddForce/AddTorque act during the next physics step only, so a continuous push is added every
//   FixedUpdate: ForceMode::Force gives Δv = f/m·dt over that step.
// The body takes part while the component is enabled and its object is active.
#include "engine/core/Component.h"
#include "engine/math/Math.h"
#include "engine/physics/BodyState.h"

namespace engine {

enum class ForceMode {
  Force,           // continuous, mass-dependent: Δv = f/m·dt
  Acceleration,    // continuous, mass-independent: Δv = a·dt
  Impulse,         // instant, mass-dependent: Δv = j/m
  VelocityChange,  // instant, mass-independent: Δv = v
};

class Rigidbody final : public Component {
 public:
  static constexpr float kMinMass = 1e-7f;

  float mass() const { return state_.mass; }
  // Masses at or below zero are a programmer error: they assert and are raised to kMinMass.
  void SetMass(float mass);
  bool isKinematic() const { return state_.isKinematic; }
  void SetKinematic(bool value);
  bool useGravity() const { return state_.useGravity; }
  void SetUseGravity(bool value) { state_.useGravity = value; }

  // World-space velocities: as of the last step, or as set by code since.
  Vector3 velocity() const;
  void SetVelocity(const Vector3& v);
  // Radians per second about each world axis.
  Vector3 angularVelocity() const;
  void SetAngularVelocity(const Vector3& w);

  void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
  // A continuous torque (N·m) about the body's centre over the next step.
  void AddTorque(const Vector3& torque);

  // False while a dynamic body is out of the world (fallen below the kill depth) or not registered.
  bool isSimulated() const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  // Tells the world that more than the transform changed (it skips that check on bodies that were not told).
  void Changed();
  detail::BodyState state_;
};

}  // namespace engine
