#pragma once
// What one level file (assets/levels/levelK.json) places in its scene.
#include "engine/core/Math.h"

#include <filesystem>
#include <vector>

struct LevelData {
  struct BuffPoint {
    engine::Vector3 position;
    float roll = 0;  // degrees about z
  };
  std::vector<BuffPoint> buffPath;  // the flight of collected objects into the character, in order
  engine::Vector3 playerPosition{0, 0, 0};
  engine::Vector3 target{0, 1, 4};         // where the first punch is aimed
  engine::Vector3 finishZone{0, 0, 60};    // the finish zone's place, shown 30 s into the run

  // Throws AssetError naming the file and field.
  static LevelData Load(const std::filesystem::path& file);
};
