#pragma once
// What the builders of one level scene share while they assemble it. The level builder makes the
// frame (game manager, cameras, player root, level screen) and then calls each subsystem's builder,
// which adds its objects and fills in what later builders need.
#include "engine/ComponentApi.h"

#include <vector>

struct GameAssets;
struct LevelData;
class GameManager;
class InGameUI;
class PlayerAttackBehaviour;

struct LevelContext {
  engine::Scene& scene;
  const GameAssets& assets;
  const LevelData& level;
  GameManager& gameManager;
  InGameUI& ui;
  engine::Transform& canvas;        // the level screen's canvas, for on-screen parts
  engine::SceneObject& startCamera;  // the start screen's camera (GameManager.mainCamera)
  engine::SceneObject& runCamera;    // the camera of the run
  engine::SceneObject& player;       // the character's root; track objects measure against it
  engine::SceneObject& target;       // the aim point of the punches
  engine::SceneObject& finishZone;   // hidden until 30 s into the run

  // Filled by the player's builder.
  PlayerAttackBehaviour* attack = nullptr;
  std::vector<engine::Ref<engine::SceneObject>> leftHands;   // hand models, one per era
  std::vector<engine::Ref<engine::SceneObject>> rightHands;
};
