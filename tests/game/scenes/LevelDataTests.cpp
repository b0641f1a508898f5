/*
 * Checks which level files LevelData::Read accepts, by swapping values into shipped levels in
 * memory. A refusal is turned into its message and a success into the text "(loaded)", so both
 * tests compare plain strings. One test puts a single bad value into level 1 for each case and
 * looks for the field in the message. The other fills level 5 with values at the ends of the
 * allowed ranges and expects it to load.
 */
#include "game/scenes/AssetFile.h"
#include "game/scenes/LevelData.h"

#include "../flow/LevelFlowFixture.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

namespace {

using Json = nlohmann::json;

Json ShippedLevel(int k) {
  return AssetNode::Load(testing_support::AssetsDir() / "levels" / fmt::format("level{}.json", k));
}

// Only AssetError is caught, so an exception of another type escapes and fails the calling test.
std::string ReadError(const Json& level) {
  try {
    LevelData::Read(AssetNode(level, "level.json", ""));
  } catch (const AssetError& e) {
    return e.what();
  }
  return "(loaded)";
}

Json Pickups(size_t count, double z, double x) {
  Json list = Json::array();
  // nlohmann::json turns a list of pairs that each start with a string into an object, so this
  // appends {"z": z, "x": x}.
  for (size_t i = 0; i < count; ++i) list.push_back({{"z", z}, {"x", x}});
  return list;
}

// Each of these passed the loader once and gave a level that never ends (a cube that never reaches the
// fall zone, or infinitely far away once a double became a float), or one that ran out of memory.
TEST(LevelData, PlacesOutsideTheTrackAreRefusedWithTheField) {
  struct Case {
    const char* pointer;
    Json value;
    const char* message;
  };
  // 1e39 is a finite double above the largest float, about 3.4e38, so it tests the narrowing,
  // while 1e6 fits a float and tests the range. The 2991 gates are under 3000 on their own, so
  // that case is refused only if other objects count too.
  const std::vector<Case> cases = {
      {"/finishZone/2", 1e6, "'finishZone[2]': expected a number from 20 to 300"},
      {"/finishZone/2", 1e39, "'finishZone[2]': expected a number within the range of a float"},
      {"/finishZone/2", 5, "'finishZone[2]': expected a number from 20"},  // behind the fall zone
      {"/finishZone/0", -40, "'finishZone[0]': expected a number from -3 to 3"},
      {"/finishZone/1", -5, "'finishZone[1]': expected a number from -1 to 5"},  // under the fall zone
      {"/finish/spacing", 1e39, "'finish.spacing'"},
      {"/finish/spacing", 1e-30, "'finish.spacing': expected a number from 0.5 to 10"},
      {"/finish/scale", 1e39, "'finish.scale'"},
      {"/finish/scale", 0, "'finish.scale': expected a number from 0.25 to 3"},
      {"/finish/lanes/1", 1e39, "'finish.lanes[1]'"},
      {"/finish/lanes/0", 16, "'finish.lanes[0]': expected a number from -6 to 6"},  // past the fall zone's side
      {"/finish/lanes", Json(std::vector<double>(9, 0.0)), "'finish.lanes': expected from 1 to 8 lanes"},
      {"/finish/treasure", Json(std::vector<int>(11, 1)), "'finish.treasure': expected at most 10 indices"},
      {"/player/0", 1e39, "'player[0]'"},
      {"/player/2", 50, "'player[2]': expected a number from -10 to 10"},
      {"/target/2", -1, "'target[2]'"},
      {"/gates/0/z", 1e9, "'gates[0].z': expected a number from 0 to 300"},
      {"/gates/0/x", -7, "'gates[0].x': expected a number from -6 to 6"},
      {"/bombs/0/z", -1, "'bombs[0].z'"},
      {"/golds/1/x", 1e39, "'golds[1].x'"},
      {"/buffPath/1/position/1", 1e30, "'buffPath[1].position[1]'"},
      {"/buffPath/0/roll", 1e39, "'buffPath[0].roll'"},
      {"/golds", Pickups(3001, 20, 0), "'golds': expected at most 3000 track objects in a level"},
      {"/gates", Pickups(2991, 20, 0), "'gates': expected at most 3000 track objects"},  // with 10 finish cubes
  };
  for (const Case& c : cases) {
    // The cut at 40 characters keeps the lists of thousands of pickups out of the trace.
    SCOPED_TRACE(std::string(c.pointer) + " = " + c.value.dump().substr(0, 40));
    Json level = ShippedLevel(1);
    level[Json::json_pointer(c.pointer)] = c.value;
    const std::string error = ReadError(level);
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
    EXPECT_NE(error.find("level.json"), std::string::npos) << error;
  }
}

TEST(LevelData, EveryShippedLevelAndOneAtTheLimitsLoad) {
  for (int k = 1; k <= 5; ++k) EXPECT_EQ(ReadError(ShippedLevel(k)), "(loaded)") << "level" << k;

  Json level = ShippedLevel(5);
  // These values sit on the ends of the ranges named in the refusals above, such as 300 for
  // finishZone[2], so a bound that turned exclusive would fail here.
  level["finishZone"] = {3, 5, 300};
  level["player"] = {-3, -1, 10};
  level["finish"]["count"] = 20;
  level["finish"]["spacing"] = 10;
  level["finish"]["scale"] = 3;
  level["finish"]["lanes"] = std::vector<double>(8, -6.0);
  // The three lists are replaced whole, so the total does not depend on what level 5 ships with:
  // 2000 + 490 + 490 + 20 = 3000.
  level["gates"] = Pickups(2000, 300, 6);
  level["bombs"] = Pickups(490, 0, -6);
  level["golds"] = Pickups(490, 150, 0);  // 3000 track objects with the 20 cubes
  EXPECT_EQ(ReadError(level), "(loaded)");
}

}  // namespace
