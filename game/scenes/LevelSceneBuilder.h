#pragma once
// Assembles one level scene: the game manager with the level's buff path, the cameras, the player, the
// aim target, the finish zone and the level screen, then each subsystem's part of the level.
namespace engine {
class Scene;
}
struct GameAssets;
struct LevelData;

void BuildLevelScene(engine::Scene& scene, const GameAssets& assets, const LevelData& level);
