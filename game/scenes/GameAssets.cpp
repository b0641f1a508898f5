/*
 * Reads the data files into one GameAssets object, then cross-checks what no single file can
 * verify alone. Sprite names from four of the files are looked up in the caller's catalogue, and
 * the level files on disk are counted against levelCountOfGame. Only after both checks pass are
 * the levels loaded and the object returned, so a throw on the way leaves the caller with nothing
 * half filled.
 */
#include "game/scenes/GameAssets.h"

#include "engine/core/AssetFiles.h"
#include "game/scenes/AssetFile.h"
#include "game/scenes/StatsConfig.h"

#include <fmt/format.h>

namespace {

// The file and field serve only the error text, so loops pass an indexed path: the third currency
// is reported as currencies[2].icon.
void CheckSprite(const SpriteCatalog& sprites, const std::filesystem::path& file, const std::string& field,
                 const std::string& name) {
  if (!sprites.Has(name))
    throw AssetError(fmt::format("{}: field '{}': expected the name of a sprite in sprites.json (\"{}\" is not one)",
                                 file.string(), field, name));
}

}  // namespace

std::shared_ptr<const GameAssets> GameAssets::Load(const std::filesystem::path& assetsDir, const SpriteCatalog& sprites) {
  namespace fs = std::filesystem;
  auto assets = std::make_shared<GameAssets>();
  assets->dir = assetsDir;
  assets->sprites = sprites;
  const fs::path screenFile = assetsDir / "data" / "levelScreen.json";
  assets->levelScreen = LevelScreenConfig::Load(screenFile);
  assets->sounds = SoundCatalog::Load(assetsDir / "data" / "sounds.json");
  assets->steering = SteeringConfig::Load(assetsDir / "data" / "steering.json");
  assets->arms = ArmsConfig::Load(assetsDir / "data" / "arms.json");
  assets->years = YearPanelConfig::Load(assetsDir / "data" / "years.json");
  assets->currencies = CurrencyConfig::Load(assetsDir / "data" / "currencies.json");
  assets->cards = CardLibraryConfig::Load(assetsDir / "data" / "cards.json");
  assets->stats = LoadStatsDB(assetsDir / "data" / "stats.json");
  // Needs the stats loaded on the line before, because the pointer is dereferenced here.
  assets->cardScreen = CardScreenConfig::Load(assetsDir / "data" / "cardScreen.json", *assets->stats);

  const fs::path data = assetsDir / "data";
  CheckSprite(assets->sprites, data / "steering.json", "hand.sprite", assets->steering.hand.sprite);
  for (size_t i = 0; i < assets->years.handsSprite.size(); ++i)
    CheckSprite(assets->sprites, data / "years.json", fmt::format("handsSprite[{}]", i), assets->years.handsSprite[i]);
  for (size_t i = 0; i < assets->currencies.currencies.size(); ++i)
    CheckSprite(assets->sprites, data / "currencies.json", fmt::format("currencies[{}].icon", i),
                assets->currencies.currencies[i].icon);
  for (size_t i = 0; i < assets->stats->stats.size(); ++i)
    CheckSprite(assets->sprites, data / "stats.json", fmt::format("stats[{}].icon", i), assets->stats->stats[i].Icon());

  // The level count is the number of level files, and the tunable must say the same.
  // An unreadable folder is reported by the level file that cannot be read, not thrown as a filesystem error.
  int files = 0;
  // Counts upward from level1.json and stops at the first gap: with levels 1, 2 and 4 present the
  // count is 2, and level 4 is not seen. The cap keeps the loop finite.
  while (files < 100000 && engine::AssetFiles().Exists((assetsDir / "levels" / fmt::format("level{}.json", files + 1)).string()))
    ++files;
  if (files != assets->levelScreen.levelCountOfGame)
    throw AssetError(fmt::format("{}: field 'levelCountOfGame': expected {} (the number of files levels/level1.json .. "
                                 "level{}.json), found {}",
                                 screenFile.string(), files, files, assets->levelScreen.levelCountOfGame));
  // Ascending order puts level k at index k - 1, which the scene builders rely on.
  for (int k = 1; k <= files; ++k)
    assets->levels.push_back(LevelData::Load(assetsDir / "levels" / fmt::format("level{}.json", k)));
  return assets;
}
