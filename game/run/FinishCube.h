#pragma once
// A cube of the finish zone with an enemy standing on it. It slides toward the player at the level's
// cube speed while the run is on, is knocked back by `chestAddForce` when the hand punches it, and once
// the buff zone catches it flies the buff path into the player, where it pays prize coins that grow with
// every cube taken. The first cube that reaches the fall zone instead ends the run (FallObjectController).
//
// Its tree (the contact model every track object follows):
//   FinishCube  FinishCube, solid BoxCollider, tag "Cube" (punched by the hand, seen by the fall zone)
//     0 Body      kinematic Rigidbody + BoxCollider; its children are the box models (`boxIndex` shows one)
//     1 Detection trigger BoxCollider, tag "Detection"
//     2 Collect   trigger BoxCollider, tag "Collect"
//     3 Top       hidden when the cube enters the buff zone
//     4 BuffParticle
//     5 Enemy     Enemy + PlayerAttackBehaviour; its child 0 carries the enemy's animator
#include "engine/ComponentApi.h"
#include "game/run/TrackObjectMotion.h"

#include <cstdint>
#include <vector>

namespace engine {
class ParticleSystem;
}

class FinishCube : public engine::Component {
  // The slide-and-flight state that the fields below name; a cube flies slower than a gate and turns.
  static constexpr float kFlightSpeed = 15.f;
  TrackObjectMotion motion_{{.flightSpeed = kFlightSpeed, .turns = true}};

 public:
  bool& isSlide = motion_.isSlide;
  engine::Ref<engine::ParticleSystem> buffParticle;
  std::vector<engine::Vector3>& buffTransforms = motion_.buffTransforms;
  std::vector<float>& buffRotation = motion_.buffRotation;
  int32_t& buffTransformsIndex = motion_.buffTransformsIndex;
  bool& isBuff = motion_.isBuff;
  bool& isBuffPlayer = motion_.isBuffPlayer;
  int32_t boxIndex = 0;
  bool isTreasure = false;
  float Scale = 1.f;

  // The fixed places of the cube's tree that other components reach by index.
  static constexpr size_t kBodyChild = 0;
  static constexpr size_t kHiddenAtBuffChild = 3;
  static constexpr size_t kEnemyChild = 5;

  // The slide runs at this many times `cubeSpeed` units per second.
  static constexpr float kSlideFactor = TrackObjectMotion::kSlideSpeed;
  // The prize of a collected cube: (cubes taken so far + income upgrade level) x 10 + 20 coins.
  static constexpr int32_t kPrizeStep = 10;
  static constexpr int32_t kPrizeBase = 20;
  static constexpr int kIncomeUpgrade = 2;

  // Coins a cube pays when `collected` cubes have entered the buff zone and the income upgrade is at
  // `incomeLevel`.
  static int32_t Prize(int32_t collected, int32_t incomeLevel);

  // Set-up: starts the slide, copies the buff path, shows the box model (unless a treasure), registers in
  // GameManager::enemyList and takes its scale.
  void Start() override;
  // The slide (only while the run is on), the path flight and the player flight, in that order.
  void Update() override;

  // A punch of the hand: knocked back along z by the game manager's `chestAddForce` over 0.2 s.
  void PunchDoor();
  // The buff zone caught the cube: it stops sliding, flies the buff path and counts as taken. Ignored
  // unless sliding.
  void BuffEnter();
  // The player collected the cube: it leaves the finish list, pays its prize, leaves its particle behind
  // and is deactivated, then destroyed 2 s later.
  void PlayerEnter();
};
