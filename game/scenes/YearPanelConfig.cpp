/*
 * Reads the year panel's settings from JSON and checks them on the way: Load parses the file, and
 * Read turns its root node into a config or fails at the offending field.
 */
#include "game/scenes/YearPanelConfig.h"

#include "game/scenes/AssetFile.h"

#include <fmt/format.h>

YearPanelConfig YearPanelConfig::Load(const std::filesystem::path& file) {
  const nlohmann::json json = AssetNode::Load(file);
  return Read(AssetNode(json, file.string(), ""));
}

YearPanelConfig YearPanelConfig::Read(const AssetNode& root) {
  root.OnlyKeys({"handsSprite", "sliderMinValue", "sliderMaxValue"});
  YearPanelConfig c;
  const AssetNode sprites = root.At("handsSprite");
  // Only the minimum is checked; a longer list is accepted and kept whole.
  if (sprites.size() < kEraPictureCount) sprites.Fail(fmt::format("an array of at least {} sprite ids", kEraPictureCount));
  for (const AssetNode& s : sprites.Items()) {
    c.handsSprite.push_back(s.String());
    if (c.handsSprite.back().empty()) s.Fail("a sprite id");
  }
  c.sliderMinValue = root.At("sliderMinValue").FloatInRange(-100, 100);
  c.sliderMaxValue = root.At("sliderMaxValue").FloatInRange(-100, 100);
  // Equal limits are refused too, so the slider's range has a width above zero.
  if (c.sliderMaxValue <= c.sliderMinValue) root.At("sliderMaxValue").Fail("a number above sliderMinValue");
  return c;
}
