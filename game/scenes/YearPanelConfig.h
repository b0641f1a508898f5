#pragma once
// Tunables of the year panel, from assets/data/years.json.
#include <filesystem>
#include <string>
#include <vector>

class AssetNode;

struct YearPanelConfig {
  static constexpr size_t kEraPictureCount = 12;  // eras 0 to 9, then the last two pictures from era 10 on

  std::vector<std::string> handsSprite;  // era pictures, in era order
  float sliderMinValue = 0;              // the era progress slider's range
  float sliderMaxValue = 100;

  // Throws AssetError naming the file and field.
  static YearPanelConfig Load(const std::filesystem::path& file);
  static YearPanelConfig Read(const AssetNode& root);  // the file already parsed
};
