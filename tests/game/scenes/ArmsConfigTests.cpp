/*
 * Spoils the shipped arms.json one field at a time and expects ArmsConfig::Load to refuse each
 * result with a message that gives the field's path and what was expected there.
 */
#include "game/scenes/ArmsConfig.h"

#include "ShippedFileEdits.h"

namespace {

using nlohmann::json;
using testing_support::FileEdit;

// Each row holds a JSON pointer, the value put there (nullopt removes the member), the path the
// message must name and the expected text. A wrong shape is blamed on the whole field, a bad
// element on its index, as with skinColor[0]. The 1e39 row fits a double but exceeds the largest
// float, about 3.4e38, so a range check on the double alone is not enough.
TEST(ArmsConfig, ABadFileIsRefusedNamingTheFileAndTheField) {
  testing_support::ExpectEachEditRefused(
      "arms.json",
      {
          {"/armBoneCount", 1, "armBoneCount", "a whole number from 2 to 64"},
          {"/armBoneCount", 2.5, "armBoneCount", "a whole number"},
          {"/punchAnimDelay", std::nullopt, "punchAnimDelay", "a value (it is missing)"},
          {"/punchAnimDelay", -0.1, "punchAnimDelay", "a number from 0 to 5"},
          {"/targetMoveCurve", json::parse(R"([{"time": 0, "value": 0}])"), "targetMoveCurve", "at least two keys"},
          {"/targetMoveCurve/1/time", 2, "targetMoveCurve[1].time", "a number from 0 to 1"},
          {"/targetMoveCurve/0/ease", 1, "targetMoveCurve[0].ease", "no such field here"},
          {"/startWithRightHand", "yes", "startWithRightHand", "true or false"},
          {"/rightShoulder", json::parse("[0.4, 1]"), "rightShoulder", "an array of 3 numbers"},
          {"/upperArmLength", 0, "upperArmLength", "a number from 0.01 to 10"},
          {"/fistRadius", 1e39, "fistRadius", "within the range of a float"},
          {"/skinColor", json::parse("[1.5, 0, 0]"), "skinColor[0]", "a number from 0 to 1"},
          {"/bodyColor", "blue", "bodyColor", "a colour [r, g, b]"},
          {"/handColors", json::parse("[[1, 1, 1]]"), "handColors", "10 colours, one per era"},
          {"/surprise", 1, "surprise", "no such field here"},
      },
      [](const std::filesystem::path& file) { ArmsConfig::Load(file); });
}

}  // namespace
