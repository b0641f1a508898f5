#pragma once
// What a Rigidbody asks of the physics: its settings, the velocities code set and the pushes pending until
// the next step. The Rigidbody owns the record and its setters write it; the world it is registered with
// reads it at each step (and learns through Touch that more than the pose changed). One record per body.
#include "engine/math/Math.h"

namespace engine {

class PhysicsWorld;

namespace detail {

struct BodyEntry;

struct BodyState {
  float mass = 1.f;
  bool isKinematic = false;
  bool useGravity = true;
  // Set by code since the last step: the next step starts from them.
  bool velocitySet = false;
  bool angularVelocitySet = false;
  Vector3 velocity{0, 0, 0};
  Vector3 angularVelocity{0, 0, 0};
  // Pending until the next step: the continuous force and torque (N, N·m) and the instant velocity change.
  Vector3 force{0, 0, 0};
  Vector3 torque{0, 0, 0};
  Vector3 deltaVelocity{0, 0, 0};
  // The world the body is registered with and its entry there; both cleared when it leaves (or the world
  // goes first).
  PhysicsWorld* world = nullptr;
  BodyEntry* entry = nullptr;

  bool Pushed() const { return force != Vector3(0.f) || torque != Vector3(0.f) || deltaVelocity != Vector3(0.f); }
  void ClearPushes() { force = torque = deltaVelocity = Vector3(0.f); }
};

struct ColliderEntry;

// A collider's registration, owned by the Collider: the world clears it when it lets the collider go.
struct ColliderLink {
  PhysicsWorld* world = nullptr;
  ColliderEntry* entry = nullptr;
};

}  // namespace detail
}  // namespace engine
