#pragma once
// The fall zone behind the player. Track objects that slide into it are handed to physics so that they
// tumble off the track, and stop sliding 1.5 s later. The first finish cube that reaches it ends the run:
// steering stops, the finish cubes halt, the cube's enemy turns and punches the character away as a grey
// ragdoll, and the level completes. A "Treasure" contact completes the level at once.
//
// The level completes once whatever asks for it: the run's end and a "Treasure" contact both go through
// StartLevelComplete, which starts the level screen's completion sequence only the first time.
//
// No run is left without an end. Once the finish zone shows, the fall zone also watches its cubes:
// - when every cube has been caught (none is left on the track), the run ends as a fall would end it, less
//   the blow, since no enemy is left standing: steering stops, the track halts, and 1.25 s later the level
//   completes; the last cube still flies in and pays;
// - when cubes are left but the arms hold them off (a cube knocked back as far as it slides between two
//   punches hovers at the edge of their reach for ever), the nearest one ends the run as if it had reached
//   the fall zone, where it stands, once no cube has come nearer for 10 s of game time.
#include "engine/ComponentApi.h"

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
  // The finish cubes make no progress when none comes this much nearer the fall zone for this long.
  static constexpr float kHeldOffSeconds = 10.f;
  static constexpr float kNearerUnits = 0.1f;

  void Start() override;
  // Watches the shown finish zone for a run that could no longer end.
  void Update() override;
  void OnTriggerEnter(engine::Collider& other) override;

  engine::Routine SetWall(engine::Ref<engine::Collider> other);
  engine::Routine SetBomb(engine::Ref<engine::Collider> other);
  engine::Routine SetGold(engine::Ref<engine::Collider> other);
  engine::Routine SetCube(engine::Ref<engine::Collider> other);
  engine::Routine SetFail(engine::Ref<engine::Collider> other);
  // The end of a run whose every cube was caught: the level completes when a blow would have landed.
  engine::Routine SetAllTaken();

  // Starts the level screen's completion sequence as a routine of this component, the first time only.
  void StartLevelComplete();
  bool levelCompleteStarted() const { return levelCompleteStarted_; }

  // How long the finish cubes have made no progress, in game seconds.
  float heldOffSeconds() const { return heldOffSeconds_; }

 private:
  // The run ends: steering stops, the state leaves the run, the finish cubes halt and their enemies stop
  // running. With a cube (its root collider `cube`), that cube's enemy turns, punches the character away and
  // the level completes; `fell` also hands the cube to physics.
  void EndRun(engine::Collider* cube, bool fell);
  void WatchFinish();

  bool levelCompleteStarted_ = false;
  bool watchingFinish_ = false;          // the shown finish zone has listed its cubes
  std::size_t cubesComing_ = 0;          // cubes still on the track at the last frame
  float closestApproach_ = 0.f;          // the nearest of them when the clock below last started
  float heldOffSeconds_ = 0.f;
};
