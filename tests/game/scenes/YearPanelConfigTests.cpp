/*
 * Makes one edit at a time to years.json and expects YearPanelConfig::Load to refuse the result
 * with a message naming the file and the field.
 */
#include "game/scenes/YearPanelConfig.h"

#include "ShippedFileEdits.h"

namespace {

using nlohmann::json;

TEST(YearPanelConfig, ABadFileIsRefusedNamingTheFileAndTheField) {
  // A row gives the JSON path, the new value (std::nullopt takes the field out), the field as
  // named and part of the complaint.
  testing_support::ExpectEachEditRefused(
      "years.json",
      {
          {"/handsSprite", json::parse(R"(["era0", "era1"])"), "handsSprite", "an array of at least"},
          {"/handsSprite", "era0", "handsSprite", "an array"},
          {"/handsSprite/4", "", "handsSprite[4]", "a sprite id"},
          {"/handsSprite/4", 4, "handsSprite[4]", "a text"},
          {"/sliderMinValue", std::nullopt, "sliderMinValue", "a value (it is missing)"},
          {"/sliderMinValue", -101, "sliderMinValue", "a number from -100 to 100"},
          {"/sliderMaxValue", 0, "sliderMaxValue", "a number above sliderMinValue"},
          {"/sliderMaxValue", true, "sliderMaxValue", "a number"},
          {"/surprise", 1, "surprise", "no such field here"},
      },
      [](const std::filesystem::path& file) { YearPanelConfig::Load(file); });
}

}  // namespace
