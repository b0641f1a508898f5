#include "game/scenes/GameScenes.h"

#include "engine/core/Engine.h"
#include "game/flow/BootLoader.h"
#include "game/scenes/AssetFile.h"
#include "game/scenes/LevelData.h"
#include "game/scenes/LevelSceneBuilder.h"
#include "game/scenes/LevelScreenConfig.h"
#include "game/scenes/SoundCatalog.h"
#include "game/flow/Analytics.h"

#include <fmt/format.h>
#include <memory>

void RegisterGameScenes(engine::SceneRegistry& scenes, const std::filesystem::path& assetsDir) {
  namespace fs = std::filesystem;
  auto config = std::make_shared<LevelScreenConfig>(LevelScreenConfig::Load(assetsDir / "data" / "levelScreen.json"));

  // The level count is the number of level files, and the tunable must say the same.
  int files = 0;
  while (fs::exists(assetsDir / "levels" / fmt::format("level{}.json", files + 1))) ++files;
  if (files != config->levelCountOfGame)
    throw AssetError(fmt::format("{}: field 'levelCountOfGame': expected {} (the number of files levels/level1.json .. "
                                 "level{}.json), found {}",
                                 (assetsDir / "data" / "levelScreen.json").string(), files, files,
                                 config->levelCountOfGame));

  auto sounds = std::make_shared<SoundCatalog>(SoundCatalog::Load(assetsDir / "data" / "sounds.json"));

  scenes.Register(0, "Boot", [config](engine::Scene& scene) {
    scene.CreateObject("Analytics").AddComponent<Analytics>();
    scene.CreateObject("Boot").AddComponent<BootLoader>().levelCountOfGame = config->levelCountOfGame;
  });
  for (int k = 1; k <= files; ++k) {
    auto level = std::make_shared<LevelData>(LevelData::Load(assetsDir / "levels" / fmt::format("level{}.json", k)));
    scenes.Register(k, fmt::format("Level{}", k), [config, level, sounds](engine::Scene& scene) {
      BuildLevelScene(scene, *level, *config, *sounds);
    });
  }
}
