#pragma once
// A bare track for the run's tests: a TestWorld with the player at the origin and the character's layout
// under it (child 0 "Character" with the animator, its "Armature" and the "Body" renderer at child 1), the
// game manager pointing at the player with a buff path and the buff effects (green, red and gold: one-shot
// particles waiting for their Play), and a coin balance. The suites that punch or take a blow add the
// player's fighting parts (AddFighter). Each suite adds its own parts in a build scope of its own, then runs
// the set-ups with a frame.
#include "engine/anim/Animator.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "game/arm/MovementHandler.h"
#include "game/arm/PlayerAttackBehaviour.h"
#include "game/economy/CurrenciesHandler.h"
#include "game/flow/GameManager.h"
#include "game/run/DoorState.h"
#include "game/scenes/LevelData.h"
#include "support/TestWorld.h"

#include <cstdint>
#include <vector>

namespace testing_support {

class TestTrack {
 public:
  // Three points that climb over the character's head and come down in front of it.
  static const std::vector<engine::Vector3> kBuffPath;
  static constexpr engine::Color kBodyColor{0.9f, 0.7f, 0.5f, 1};

  // `rolls`: the angle of each path point (the game manager's buffRotations), as many as given.
  explicit TestTrack(std::vector<engine::Vector3> path = kBuffPath, std::vector<float> rolls = {0, 0, 0});

  TestWorld tw;
  GameManager* gm = nullptr;
  engine::SceneObject* player = nullptr;
  engine::Animator* animator = nullptr;  // the character's
  engine::SceneObject* armature = nullptr;
  engine::SkinnedMeshRenderer* body = nullptr;
  engine::MaterialRef skin;  // the body's shared material, of kBodyColor
  CurrenciesHandler* currencies = nullptr;

  // The player's fighting parts, made by AddFighter: the steering, the attack behaviour on the player (the
  // game manager's; with no Target it never punches by itself) and the character's hips, the kinematic body
  // a blow pushes.
  MovementHandler* steering = nullptr;
  PlayerAttackBehaviour* attack = nullptr;
  engine::Rigidbody* hips = nullptr;
  void AddFighter();

  void InGame() { gm->gamestate = GameManager::GameState::InGame; }
  int64_t Coins() const { return currencies->GetAmount(CurrencyTypes::Coins); }

  // A gate set by hand at (at.x, 0, at.z), its sign following the value.
  static LevelData::Gate GatePlacement(engine::Vector3 at, DoorState kind, int32_t value, int32_t step = 1);
};

}  // namespace testing_support
