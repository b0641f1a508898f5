/*
 * Loads the assets, then registers one builder function per scene: boot at index 0, a scene for
 * each level, and the card screen. The builders run later, when given a scene to fill, and the
 * level and card builders share the one loaded asset object.
 */
#include "game/scenes/GameScenes.h"

#include "engine/ComponentApi.h"
#include "game/flow/Analytics.h"
#include "game/flow/BootLoader.h"
#include "game/flow/CardScreen.h"
#include "game/combat/GameLayers.h"
#include "game/scenes/CardScreenPrefab.h"
#include "game/scenes/GameAssets.h"
#include "game/scenes/LevelSceneBuilder.h"

#include <fmt/format.h>

std::shared_ptr<const GameAssets> RegisterGameScenes(engine::SceneRegistry& scenes, const std::filesystem::path& assetsDir,
                                                     const SpriteCatalog& sprites) {
  DefineGameLayers();
  std::shared_ptr<const GameAssets> assets = GameAssets::Load(assetsDir, sprites);
  const int levelCount = assets->levelScreen.levelCountOfGame;
  scenes.Register(0, "Boot", [levelCount](engine::Scene& scene) {
    scene.CreateObject("Analytics").AddComponent<Analytics>();
    scene.CreateObject("Boot").AddComponent<BootLoader>().levelCountOfGame = levelCount;
  });
  for (int k = 1; k <= levelCount; ++k) {
    // Captures the shared pointer by value, so the assets outlive this call for as long as the
    // builder is kept; k is copied too, giving each scene its own level.
    scenes.Register(k, fmt::format("Level{}", k), [assets, k](engine::Scene& scene) {
      BuildLevelScene(scene, *assets, assets->levels[static_cast<size_t>(k - 1)]);
    });
  }
  scenes.Register(CardScreen::BuildIndex(levelCount), "Cards",
                  [assets](engine::Scene& scene) { BuildCardScreen(scene, *assets); });
  return assets;
}
