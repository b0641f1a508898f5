/*
 * Reads the level screen's settings: Load parses the file, and Read checks the keys and the range
 * of each number before storing it.
 */
#include "game/scenes/LevelScreenConfig.h"

#include "game/scenes/AssetFile.h"

LevelScreenConfig LevelScreenConfig::Load(const std::filesystem::path& file) {
  const nlohmann::json json = AssetNode::Load(file);
  return Read(AssetNode(json, file.string(), ""));
}

LevelScreenConfig LevelScreenConfig::Read(const AssetNode& root) {
  root.OnlyKeys({"levelCountOfGame", "maxLevelPrizeIconCount", "incrementalPrices"});
  LevelScreenConfig c;
  c.levelCountOfGame = root.At("levelCountOfGame").IntInRange(1, 10000);
  c.maxLevelPrizeIconCount = root.At("maxLevelPrizeIconCount").IntInRange(0, 1000);
  const AssetNode prices = root.At("incrementalPrices");
  // The loop below checks only the prices it finds, so an empty list would pass unnoticed without
  // this test.
  if (!prices.json().is_array() || prices.size() == 0) prices.Fail("a non-empty array of prices");
  for (const AssetNode& price : prices.Items()) c.incrementalPrices.push_back(price.IntInRange(1, 1000000000));
  return c;
}
