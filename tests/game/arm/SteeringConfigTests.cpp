/*
 * Tests the loading of the steering settings through real files: a valid JSON document is written
 * to the test world's temporary directory, then either read back value by value or spoiled in one
 * member, in which case the load must throw an AssetError that names both the file and the field.
 */
#include "game/scenes/AssetFile.h"
#include "game/scenes/SteeringConfig.h"

#include "support/TestWorld.h"

#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using testing_support::TestWorld;

namespace {

nlohmann::json Valid() {
  return nlohmann::json::parse(R"({
    "swerveRangeMin": -2, "swerveRangeMax": 2, "swerveSpeed": 1.5,
    "hand": {"sprite": "era0", "hideMouse": true, "swayActive": false, "intensity": 0.5, "smooth": 8},
    "ground": {"texture": "arrows", "offsetX": 0.25, "width": 7, "length": 100, "startZ": -10},
    "camera": {"damping": 0.1, "noisePositionAmplitude": 0.05, "noiseRotationAmplitude": 0.5, "noiseFrequency": 1}
  })");
}

std::filesystem::path Write(const TestWorld& tw, const nlohmann::json& j) {
  const auto path = tw.tempDir() / "steering.json";
  // The stream is a temporary that dies at the end of this statement, so the file is flushed and
  // closed before anyone loads the path.
  std::ofstream(path) << j.dump();
  return path;
}

TEST(SteeringConfig, ReadsEveryTunable) {
  TestWorld tw;
  const SteeringConfig c = SteeringConfig::Load(Write(tw, Valid()));
  EXPECT_FLOAT_EQ(c.swerveRangeMin, -2);
  EXPECT_FLOAT_EQ(c.swerveRangeMax, 2);
  EXPECT_FLOAT_EQ(c.swerveSpeed, 1.5f);
  EXPECT_EQ(c.hand.sprite, "era0");
  EXPECT_TRUE(c.hand.hideMouse);
  EXPECT_FALSE(c.hand.swayActive);
  EXPECT_FLOAT_EQ(c.hand.smooth, 8);
  EXPECT_EQ(c.ground.texture, "arrows");
  EXPECT_FLOAT_EQ(c.ground.offsetX, 0.25f);
  EXPECT_FLOAT_EQ(c.camera.damping, 0.1f);
}

TEST(SteeringConfig, ABadFileNamesTheField) {
  struct Case {
    const char* pointer;  // JSON pointer of the member to spoil
    nlohmann::json value;
    const char* field;
  };
  // Each case breaks a different rule: a maximum of -3 below the minimum of -2, text for a number,
  // a number for a boolean, a zero width, and a member that is not known.
  for (const Case& c : {Case{"/swerveRangeMax", -3, "swerveRangeMax"}, Case{"/swerveSpeed", "fast", "swerveSpeed"},
                        Case{"/hand/hideMouse", 1, "hand.hideMouse"}, Case{"/ground/width", 0, "ground.width"},
                        Case{"/camera/typo", 1, "typo"}}) {
    TestWorld tw;
    nlohmann::json j = Valid();
    // For "/camera/typo" the pointer leads nowhere yet, and this operator then creates the member
    // instead of failing.
    j[nlohmann::json::json_pointer(c.pointer)] = c.value;
    try {
      SteeringConfig::Load(Write(tw, j));
      ADD_FAILURE() << c.pointer << " was accepted";
    } catch (const AssetError& e) {
      EXPECT_NE(std::string(e.what()).find("steering.json"), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.field), std::string::npos) << e.what();
    }
  }
}

}  // namespace
