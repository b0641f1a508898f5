#include "game/scenes/GameAssets.h"

#include "engine/core/AssetFiles.h"
#include "game/scenes/AssetFile.h"
#include "game/scenes/StatsConfig.h"

#include <fmt/format.h>

std::shared_ptr<const GameAssets> GameAssets::Load(const std::filesystem::path& assetsDir) {
  namespace fs = std::filesystem;
  auto assets = std::make_shared<GameAssets>();
  assets->dir = assetsDir;
  const fs::path screenFile = assetsDir / "data" / "levelScreen.json";
  assets->levelScreen = LevelScreenConfig::Load(screenFile);
  assets->sounds = SoundCatalog::Load(assetsDir / "data" / "sounds.json");
  assets->steering = SteeringConfig::Load(assetsDir / "data" / "steering.json");
  assets->arms = ArmsConfig::Load(assetsDir / "data" / "arms.json");
  assets->years = YearPanelConfig::Load(assetsDir / "data" / "years.json");
  assets->currencies = CurrencyConfig::Load(assetsDir / "data" / "currencies.json");
  assets->cards = CardLibraryConfig::Load(assetsDir / "data" / "cards.json");
  assets->stats = LoadStatsDB(assetsDir / "data" / "stats.json");
  assets->cardScreen = CardScreenConfig::Load(assetsDir / "data" / "cardScreen.json", *assets->stats);

  // The level count is the number of level files, and the tunable must say the same.
  // An unreadable folder is reported by the level file that cannot be read, not thrown as a filesystem error.
  int files = 0;
  while (files < 100000 && engine::AssetFiles().Exists((assetsDir / "levels" / fmt::format("level{}.json", files + 1)).string()))
    ++files;
  if (files != assets->levelScreen.levelCountOfGame)
    throw AssetError(fmt::format("{}: field 'levelCountOfGame': expected {} (the number of files levels/level1.json .. "
                                 "level{}.json), found {}",
                                 screenFile.string(), files, files, assets->levelScreen.levelCountOfGame));
  for (int k = 1; k <= files; ++k)
    assets->levels.push_back(LevelData::Load(assetsDir / "levels" / fmt::format("level{}.json", k)));
  return assets;
}
