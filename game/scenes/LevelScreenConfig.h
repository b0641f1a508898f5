#pragma once
// Tunables of the level screen, from assets/data/levelScreen.json.
#include <filesystem>
#include <vector>

class AssetNode;

struct LevelScreenConfig {
  int levelCountOfGame = 0;
  int maxLevelPrizeIconCount = 0;
  // Price of each upgrade level, shared by the three incremental upgrades (at least one, each above 0).
  std::vector<int> incrementalPrices;

  // Throws AssetError naming the file and field.
  static LevelScreenConfig Load(const std::filesystem::path& file);
  static LevelScreenConfig Read(const AssetNode& root);  // the file already parsed
};
