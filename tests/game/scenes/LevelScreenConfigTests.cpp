/*
 * Runs LevelScreenConfig::Load through the shared bad-file table: the shipped levelScreen.json
 * must load, and each changed copy must be refused.
 */
#include "game/scenes/LevelScreenConfig.h"

#include "ShippedFileEdits.h"

namespace {

using nlohmann::json;

TEST(LevelScreenConfig, ABadFileIsRefusedNamingTheFileAndTheField) {
  // A row whose value is std::nullopt removes the field, and one whose pointer matches nothing,
  // like /surprise, adds it. 5000000000 does not fit 32 bits, so its message differs from that of
  // 0, which is only below the range.
  testing_support::ExpectEachEditRefused(
      "levelScreen.json",
      {
          {"/levelCountOfGame", 0, "levelCountOfGame", "a whole number from 1 to 10000"},
          {"/levelCountOfGame", std::nullopt, "levelCountOfGame", "a value (it is missing)"},
          {"/maxLevelPrizeIconCount", -1, "maxLevelPrizeIconCount", "a whole number from 0 to 1000"},
          {"/maxLevelPrizeIconCount", "30", "maxLevelPrizeIconCount", "a whole number"},
          {"/incrementalPrices", json::array(), "incrementalPrices", "a non-empty array of prices"},
          {"/incrementalPrices", 50, "incrementalPrices", "a non-empty array of prices"},
          {"/incrementalPrices/2", 0, "incrementalPrices[2]", "a whole number from 1 to 1000000000"},
          {"/incrementalPrices/2", 5000000000, "incrementalPrices[2]", "a whole number within 32 bits"},
          {"/surprise", 1, "surprise", "no such field here"},
      },
      [](const std::filesystem::path& file) { LevelScreenConfig::Load(file); });
}

}  // namespace
