#include "game/scenes/LevelScreenConfig.h"

#include "game/scenes/AssetFile.h"

LevelScreenConfig LevelScreenConfig::Load(const std::filesystem::path& file) {
  const nlohmann::json json = AssetNode::Load(file);
  const AssetNode root(json, file.string(), "");
  root.OnlyKeys({"levelCountOfGame", "maxLevelPrizeIconCount"});
  LevelScreenConfig c;
  c.levelCountOfGame = root.At("levelCountOfGame").IntInRange(1, 10000);
  c.maxLevelPrizeIconCount = root.At("maxLevelPrizeIconCount").IntInRange(0, 1000);
  return c;
}
