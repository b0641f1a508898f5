#pragma once
// Tunables of the level screen, from assets/data/levelScreen.json.
#include <filesystem>

struct LevelScreenConfig {
  int levelCountOfGame = 0;
  int maxLevelPrizeIconCount = 0;

  // Throws AssetError naming the file and field.
  static LevelScreenConfig Load(const std::filesystem::path& file);
};
