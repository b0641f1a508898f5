#pragma once
// The level screen's UI: a portrait canvas with the start panel, the level label, the pause button, the
// progress slider, the completion and failure panels and the screen transition, wired to its InGameUI.
// Controls the player presses are named after the operation they call (StartLevel, LoadNextLevel,
// RestartLevel).
namespace engine {
class Scene;
}
class InGameUI;
struct LevelScreenConfig;

InGameUI& BuildLevelScreen(engine::Scene& scene, const LevelScreenConfig& config);
