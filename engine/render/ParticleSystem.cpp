/*
 * Emits particles and steps them on the CPU. Simulate first ages and moves the living particles
 * and then runs the emission clock, so a particle born in a step first moves in the next one.
 * emitting_ covers the emission alone, while playing_ also lasts until the final particles of a
 * finished one-shot are gone. Once neither playing nor holding particles, a system skips its
 * updates until Play wakes it.
 */
#include "engine/render/ParticleSystem.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
constexpr float kGravity = 9.81f;
// A cycle shorter than this would make a looping system spin without advancing.
constexpr float kMinDuration = 1e-3f;
}  // namespace

// Must run before the first Emit, or the opening burst would be drawn from another random
// sequence.
void ParticleSystem::Awake() { random_.Seed(randomSeed); }

void ParticleSystem::OnEnable() {
  // Starts this system alone; a child system decides by its own playOnAwake.
  if (playOnAwake) Play(false);
}

void ParticleSystem::Update() {
  Simulate(Time::deltaTime());
  // Nothing to step until it plays again (a dense track holds thousands of effects waiting for their hit).
  if (!IsAlive()) SkipUpdates(true);
}

std::vector<ParticleSystem*> ParticleSystem::Targets(bool withChildren) {
  if (!withChildren) return {this};
  return gameObject().GetComponentsInChildren<ParticleSystem>(true);
}

void ParticleSystem::Play(bool withChildren) {
  for (ParticleSystem* ps : Targets(withChildren)) {
    ps->SkipUpdates(false);
    if (ps->playing_) continue;
    ps->playing_ = true;
    ps->emitting_ = true;
    ps->cycleTime_ = 0;
    ps->emitCarry_ = 0;
    ps->Emit(ps->burstCount);
  }
}

void ParticleSystem::Stop(bool withChildren) {
  for (ParticleSystem* ps : Targets(withChildren)) {
    ps->playing_ = false;
    ps->emitting_ = false;
  }
}

void ParticleSystem::Clear(bool withChildren) {
  for (ParticleSystem* ps : Targets(withChildren)) {
    ps->particles_.clear();
    // A finished one-shot whose last particles were cleared has nothing left to play.
    if (!ps->emitting_) ps->playing_ = false;
  }
}

void ParticleSystem::Emit(int count) {
  // Clamped at 0 because maxParticles may be lowered below the number already alive.
  const int room = std::max(0, maxParticles - static_cast<int>(particles_.size()));
  count = std::min(count, room);
  if (count <= 0) return;
  const Transform& t = transform();
  const Vector3 origin = t.position();
  const Quaternion rotation = t.rotation();
  // The angle is measured from the axis, so 25 opens a cone 50 degrees wide, and 180 gives a
  // cosine of -1, which covers the whole sphere.
  const float cosCone = std::cos(Mathf::Clamp(coneAngle, 0.f, 180.f) * Mathf::Deg2Rad);
  for (int i = 0; i < count; ++i) {
    // Uniform over the spherical cap of the cone.
    const float cosTheta = 1.f - random_.Value() * (1.f - cosCone);
    const float sinTheta = std::sqrt(std::max(0.f, 1.f - cosTheta * cosTheta));
    const float phi = random_.Value() * 2.f * Mathf::PI;
    const Vector3 direction(sinTheta * std::cos(phi), sinTheta * std::sin(phi), cosTheta);
    Particle p;
    p.position = origin + rotation * (random_.InsideUnitSphere() * shapeRadius);
    p.velocity = rotation * direction * startSpeed;
    p.age = 0;
    p.lifetime = startLifetime;
    p.color = startColor;
    p.size = startSize;
    particles_.push_back(p);
  }
}

void ParticleSystem::Simulate(float deltaTime) {
  if (deltaTime <= 0) return;

  const Vector3 fall(0, -kGravity * gravityModifier, 0);
  for (Particle& p : particles_) {
    p.age += deltaTime;
    // Velocity changes before position, so the fall of this step already counts in its movement.
    p.velocity += fall * deltaTime;
    p.position += p.velocity * deltaTime;
  }
  // Dead particles go before emission, which frees their room under maxParticles for new ones.
  std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });

  const float cycle = std::max(duration, kMinDuration);
  float remaining = deltaTime;
  while (emitting_ && remaining > 0) {
    // A step stops at the cycle's end: with duration 1, cycleTime_ 0.9 and deltaTime 0.3, it runs
    // 0.1, starts the next cycle with its burst, then runs 0.2.
    const float step = std::min(remaining, cycle - cycleTime_);
    // At 10 per second and steps of 0.016, each adds 0.16; the seventh reaches 1.12, emits one
    // particle and carries 0.12 on.
    emitCarry_ += emissionRate * step;
    const int due = static_cast<int>(std::floor(emitCarry_));
    emitCarry_ -= static_cast<float>(due);
    Emit(due);
    cycleTime_ += step;
    remaining -= step;
    if (cycleTime_ >= cycle) {
      if (loop) {
        cycleTime_ = 0;
        Emit(burstCount);
      } else {
        cycleTime_ = cycle;
        emitting_ = false;
      }
    }
  }

  // Checked after emission, so a gap between particles does not end a system that is still
  // emitting.
  if (playing_ && !emitting_ && particles_.empty()) playing_ = false;
}

}  // namespace engine
