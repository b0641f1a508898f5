#pragma once
// Assembles one level scene: the game manager with the level's buff path, the player, the aim target,
// the finish zone, the cameras and the level screen.
namespace engine {
class Scene;
}
struct LevelData;
struct LevelScreenConfig;
struct SoundCatalog;

void BuildLevelScene(engine::Scene& scene, const LevelData& level, const LevelScreenConfig& config,
                     const SoundCatalog& sounds);
