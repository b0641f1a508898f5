#pragma once
// The level's game state and the references a run shares: the player's arm, the particle effects of
// pickups and gates, the buff path and the finish cubes. Reached through GameManager::instance.
#include "game/flow/Singleton.h"

#include <vector>

namespace engine {
class ParticleSystem;
}
class PlayerAttackBehaviour;

class GameManager : public singleton<GameManager> {
 public:
  enum class GameState : int32_t { Start = 0, InGame = 1, NextGame = 2, GameOver = 3 };

  // `instance` (static) comes from singleton<GameManager>.
  GameState gamestate = GameState::Start;
  engine::Ref<engine::SceneObject> mainCamera;
  engine::Ref<engine::SceneObject> Player;
  engine::Ref<PlayerAttackBehaviour> A;
  engine::Ref<engine::SceneObject> target;
  std::vector<engine::Ref<engine::SceneObject>> buffPositions;
  std::vector<float> buffRotations;
  float chestAddForce = 3.f;
  engine::Ref<engine::ParticleSystem> greenBuff;
  engine::Ref<engine::ParticleSystem> redBuff;
  engine::Ref<engine::ParticleSystem> goldParticle;
  float cubeSpeed = 1.5f;
  std::vector<engine::Ref<engine::SceneObject>> enemyList;

  // Stops the finish cubes' slide; called once when the first finish cube reaches the fall zone.
  // Despite its name it never raises the speed.
  void SpeedUp();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  // Development shortcut: P throws one punch of the player's arm at `target`.
  void Update() override;

 private:
  GameManager* GetGameManager();
};
