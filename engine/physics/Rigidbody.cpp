/*
 * Keeps what code asks of a body in one state shared with the physics world. Setters store a
 * value, then notify the world if the body is registered. Velocities set by code are flagged, so
 * getters return them until the sync hands them to Bullet and clears the flag.
 */
#include "engine/physics/Rigidbody.h"

#include "engine/core/Scene.h"
#include "engine/physics/PhysicsWorld.h"

#include <cassert>

namespace engine {

void Rigidbody::SetMass(float mass) {
  assert(mass > 0.f && "Rigidbody::SetMass: a mass must be positive");
  // NaN fails this comparison too and becomes kMinMass, which keeps the impulse division in
  // AddForce away from zero.
  state_.mass = mass > kMinMass ? mass : kMinMass;
  Changed();
}

void Rigidbody::SetKinematic(bool value) {
  state_.isKinematic = value;
  Changed();
}

void Rigidbody::Changed() {
  if (state_.world) state_.world->Touch(state_);
}

Vector3 Rigidbody::velocity() const {
  Vector3 linear, angular;
  if (!state_.velocitySet && state_.world && state_.world->ReadVelocities(state_, linear, angular)) return linear;
  return state_.velocity;
}

Vector3 Rigidbody::angularVelocity() const {
  Vector3 linear, angular;
  if (!state_.angularVelocitySet && state_.world && state_.world->ReadVelocities(state_, linear, angular))
    return angular;
  return state_.angularVelocity;
}

void Rigidbody::SetVelocity(const Vector3& v) {
  state_.velocity = v;
  state_.velocitySet = true;
  Changed();
}

void Rigidbody::SetAngularVelocity(const Vector3& w) {
  state_.angularVelocity = w;
  state_.angularVelocitySet = true;
  Changed();
}

void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
  switch (mode) {
    case ForceMode::Force: state_.force += force; break;
    // Stored as a force, using the mass at the time of the call: an acceleration of 3 on mass 2
    // adds 6, and a later SetMass does not rescale it.
    case ForceMode::Acceleration: state_.force += force * state_.mass; break;
    case ForceMode::Impulse: state_.deltaVelocity += force / state_.mass; break;
    case ForceMode::VelocityChange: state_.deltaVelocity += force; break;
  }
}

void Rigidbody::AddTorque(const Vector3& torque) { state_.torque += torque; }

bool Rigidbody::isSimulated() const { return state_.world && state_.world->IsSimulated(state_); }

void Rigidbody::OnEnable() { scene().System<PhysicsWorld>().Add(*this, state_); }

void Rigidbody::OnDisable() {
  if (state_.world) state_.world->Remove(state_);
}

}  // namespace engine
