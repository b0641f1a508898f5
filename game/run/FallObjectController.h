#pragma once
// The fall zone behind the player. Track objects that slide into it are handed to physics so that they
// tumble off the track, and stop sliding 1.5 s later. The first finish cube that reaches it ends the run:
// steering stops, the finish cubes halt, the cube's enemy turns and punches the character away as a grey
// ragdoll, and the level completes. A "Treasure" contact completes the level at once.
//
// The level completes once whatever asks for it: the run's end and a "Treasure" contact both go through
// StartLevelComplete, which starts the level screen's completion sequence only the first time.
#include "engine/core/Engine.h"

#include <cstdint>

namespace engine {
class ParticleSystem;
}
class MovementHandler;

class FallObjectController : public engine::Component {
 public:
  int32_t count = 0;       // finish cubes that have ended the run; only the first one counts
  float countFall = 0.f;   // shortens the first wait of the cube sequence
  engine::Ref<MovementHandler> movement;
  engine::Ref<engine::ParticleSystem> punchPs;

  static constexpr float kSettleSeconds = 1.5f;       // a dropped object stops sliding this much later
  static constexpr float kCubeStopSeconds = 0.7f;     // less countFall
  static constexpr float kCubeCountFall = 0.5f;
  static constexpr float kCubeHideSeconds = 0.5f;
  static constexpr float kEnemyTurnSeconds = 1.f;     // the enemy punches this long after the cube fell
  static constexpr float kPunchLandsSeconds = 0.25f;  // and the punch lands this much later
  static inline const engine::Vector3 kKnockOutForce{0.f, 2500.f, -5000.f};

  void Start() override;
  void OnTriggerEnter(engine::Collider& other) override;

  engine::Routine SetWall(engine::Ref<engine::Collider> other);
  engine::Routine SetBomb(engine::Ref<engine::Collider> other);
  engine::Routine SetGold(engine::Ref<engine::Collider> other);
  engine::Routine SetCube(engine::Ref<engine::Collider> other);
  engine::Routine SetFail(engine::Ref<engine::Collider> other);

  // Starts the level screen's completion sequence as a routine of this component, the first time only.
  void StartLevelComplete();
  bool levelCompleteStarted() const { return levelCompleteStarted_; }

 private:
  bool levelCompleteStarted_ = false;
};
