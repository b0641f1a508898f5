#include "engine/physics/Rigidbody.h"

#include "engine/core/Scene.h"
#include "engine/physics/PhysicsWorld.h"

#include <cassert>

namespace engine {

void Rigidbody::SetMass(float mass) {
  assert(mass > 0.f && "Rigidbody::SetMass: a mass must be positive");
  mass_ = mass > kMinMass ? mass : kMinMass;
  Changed();
}

void Rigidbody::SetKinematic(bool value) {
  isKinematic_ = value;
  Changed();
}

void Rigidbody::Changed() {
  if (world_) world_->Touch(*this);
}

Vector3 Rigidbody::velocity() const {
  Vector3 linear, angular;
  if (!velocitySet_ && world_ && world_->ReadVelocities(*this, linear, angular)) return linear;
  return velocity_;
}

Vector3 Rigidbody::angularVelocity() const {
  Vector3 linear, angular;
  if (!angularVelocitySet_ && world_ && world_->ReadVelocities(*this, linear, angular)) return angular;
  return angularVelocity_;
}

void Rigidbody::SetVelocity(const Vector3& v) {
  velocity_ = v;
  velocitySet_ = true;
  Changed();
}

void Rigidbody::SetAngularVelocity(const Vector3& w) {
  angularVelocity_ = w;
  angularVelocitySet_ = true;
  Changed();
}

void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
  switch (mode) {
    case ForceMode::Force: force_ += force; break;
    case ForceMode::Acceleration: force_ += force * mass_; break;
    case ForceMode::Impulse: deltaVelocity_ += force / mass_; break;
    case ForceMode::VelocityChange: deltaVelocity_ += force; break;
  }
}

void Rigidbody::AddTorque(const Vector3& torque) { torque_ += torque; }

bool Rigidbody::isSimulated() const { return world_ && world_->IsSimulated(*this); }

void Rigidbody::OnEnable() {
  world_ = &scene().System<PhysicsWorld>();
  world_->Add(*this);
}

void Rigidbody::OnDisable() {
  if (world_) world_->Remove(*this);
  world_ = nullptr;
}

}  // namespace engine
