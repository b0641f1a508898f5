#pragma once
// A simple CPU particle emitter for the look of hits, buffs and coins.
//
// Playing: Play() starts a cycle of `duration` scaled seconds (a looping system starts a new cycle each time
// one ends). Each cycle emits `burstCount` particles at its start and `emissionRate` particles per second
// while it runs. Particles live `startLifetime` seconds, fly at `startSpeed` in a cone of `coneAngle`
// degrees around the emitter's forward axis from within `shapeRadius` of its position, and fall with
// `gravityModifier` x 9.81. They are simulated in world space: once born, a particle ignores the emitter's
// movement, so an effect detached from an object that goes away keeps playing where it is.
// `isPlaying` is true from Play() until Stop(), or, for a system that does not loop, until its duration has
// elapsed and every particle has died. Stop() ends emission at once and lets the living particles finish;
// Clear() removes them. Play/Stop/Clear act on the child systems too unless told otherwise.
// Stepped in Update with the scaled delta time, so a paused game freezes its particles.
// A system draws its own random numbers (seeded by `randomSeed`), so effects never change the game's draws.
#include "engine/core/Component.h"
#include "engine/math/Math.h"
#include "engine/core/Random.h"

#include <cstdint>
#include <vector>

namespace engine {

struct Particle {
  Vector3 position;
  Vector3 velocity;
  float age = 0;
  float lifetime = 1;
  Color color;
  float size = 1;
};

class ParticleSystem : public Component {
 public:
  // Designer fields.
  float duration = 5.f;  // scaled seconds of one cycle
  bool loop = true;
  bool playOnAwake = true;  // plays whenever the system becomes enabled and active
  float emissionRate = 10.f;  // particles per second
  int burstCount = 0;         // particles at the start of each cycle
  float startLifetime = 5.f;
  float startSpeed = 5.f;
  float startSize = 1.f;
  Color startColor = Color::White();
  float coneAngle = 25.f;
  float shapeRadius = 0.f;
  float gravityModifier = 0.f;
  int maxParticles = 1000;
  uint64_t randomSeed = 1;

  void Play(bool withChildren = true);
  void Stop(bool withChildren = true);
  void Clear(bool withChildren = true);

  bool isPlaying() const { return playing_; }
  // True while playing or while any particle is alive.
  bool IsAlive() const { return playing_ || !particles_.empty(); }
  bool isEmitting() const { return emitting_; }
  // Scaled seconds into the current cycle.
  float time() const { return cycleTime_; }
  const std::vector<Particle>& particles() const { return particles_; }
  size_t particleCount() const { return particles_.size(); }

  // Advances the simulation by `deltaTime` scaled seconds (Update calls it with Time::deltaTime()).
  void Simulate(float deltaTime);

  void Awake() override;
  void OnEnable() override;
  void Update() override;

 private:
  void Emit(int count);
  std::vector<ParticleSystem*> Targets(bool withChildren);

  std::vector<Particle> particles_;
  RandomGenerator random_;
  bool playing_ = false;
  bool emitting_ = false;
  float cycleTime_ = 0;
  float emitCarry_ = 0;  // fractional particles owed by the rate between frames
};

}  // namespace engine
