#pragma once
// The level screen's UI: a portrait canvas with the start panel, the level label, the pause button, the
// progress slider, the completion and failure panels and the screen transition, wired to its InGameUI.
// Controls the player presses are named after the operation they call (StartLevel, LoadNextLevel,
// RestartLevel).
namespace engine {
class Scene;
class SceneObject;
class Transform;
}  // namespace engine
class InGameUI;
struct LevelScreenConfig;

InGameUI& BuildLevelScreen(engine::Scene& scene, const LevelScreenConfig& config);

// Puts a piece of the run's own interface (the era panel, the hit popups) under the panels that cover the run
// (completion, failure, pause), so that an open panel dims it with the world instead of showing it on top.
void PlaceUnderPanels(engine::Transform& levelCanvas, engine::SceneObject& piece);
