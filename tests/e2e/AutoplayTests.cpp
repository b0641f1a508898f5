// The autopilot plays the built program headless; what it reports must be what the save file and the event
// log say.
#include "ProgramRun.h"
#include "Sandbox.h"

#include "engine/store/KeyValueStore.h"

#include <gtest/gtest.h>
#include <sstream>
#include <unistd.h>

namespace fs = std::filesystem;
using e2e::ReadEventLog;
using e2e::RunProgram;

namespace {

// The autopilot's runs use their own seed.
struct AutoplayBox : e2e::Sandbox {
  AutoplayBox() : e2e::Sandbox("11") {}
  e2e::RunResult Run(std::vector<std::string> extra) const { return e2e::Sandbox::Run("", std::move(extra)); }
};

// The last line of the output, parsed; a null JSON value when it is not a JSON object.
nlohmann::json SummaryLine(const std::string& output) {
  std::istringstream in(output);
  std::string line;
  std::string last;
  while (std::getline(in, line))
    if (!line.empty()) last = line;
  const nlohmann::json j = nlohmann::json::parse(last, nullptr, false);
  return j.is_object() ? j : nlohmann::json();
}

using Events = std::vector<std::pair<std::string, int>>;

TEST(Autoplay, SevenLevelsPlayThroughTheLastSceneAndTheWrap) {
  AutoplayBox box;
  const auto r = box.Run({"--autoplay", "--levels", "7", "--seconds", "3000"});
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const nlohmann::json summary = SummaryLine(r.output);
  ASSERT_TRUE(summary.is_object()) << "the last line is the summary:\n" << r.output;
  for (const char* key : {"levels", "level", "coins", "years", "cards", "boughtCardLevel", "diamonds", "frames"})
    ASSERT_TRUE(summary.contains(key) && summary[key].is_number_integer()) << key << " in " << summary.dump();
  EXPECT_EQ(summary.size(), 8u) << summary.dump();

  EXPECT_EQ(summary["levels"].get<int>(), 7);
  // Each completed level was followed by the next one's opening, the sixth back on the first scene. After
  // the first, third and fifth the pilot visited the card screen; the level screen it came back to is the
  // same start of the level, not another one.
  Events expected;
  for (int level = 1; level <= 7; ++level) {
    expected.emplace_back("level_started", level);
    expected.emplace_back("level_completed", level);
  }
  expected.emplace_back("level_started", 8);
  EXPECT_EQ(box.LevelEvents(), expected);

  engine::KeyValueStore store(box.save());
  EXPECT_EQ(summary["level"].get<int>(), store.GetInt("fakeLevel", -1));
  EXPECT_EQ(summary["level"].get<int>(), 8);
  EXPECT_EQ(store.GetInt("lastPlayedLevel", -1), 3) << "five scenes, then 1 and 2 again: the third opens next";
  EXPECT_EQ(std::to_string(summary["coins"].get<int64_t>()), store.GetString("Currency_Coins", "missing"));
  EXPECT_EQ(summary["years"].get<int>(), store.GetInt("Year", 0));
  // Seven runs pay: what the upgrades did not spend is left, and something was bought on the way.
  const int upgrades = store.GetInt("incremental1") + store.GetInt("incremental2") + store.GetInt("incremental3");
  EXPECT_GT(upgrades, 0) << "the pilot buys what it can afford";
  EXPECT_GE(summary["coins"].get<int64_t>(), 0);
  EXPECT_GT(summary["frames"].get<int64_t>(), 7 * 30 * 30) << "each run lasts at least the 30 s to the finish";
  // On its visits the pilot struck the enemy for diamonds, spent them on packs, and bought and equipped.
  EXPECT_EQ(std::to_string(summary["diamonds"].get<int64_t>()), store.GetString("Currency_Diamond", "missing"));
  EXPECT_EQ(summary["boughtCardLevel"].get<int>(), store.GetInt("FistCardsBoughtCardslevel", -1));
  EXPECT_GT(store.GetInt("FistCardsBoughtCardscount", 0) + summary["boughtCardLevel"].get<int>(), 0) << "a pack";
  EXPECT_GT(summary["cards"].get<int>(), 0);
  EXPECT_NE(store.GetString("FistCardsEquippedCards", ""), R"({"list":[-1,-1,-1,-1]})") << "a card equipped";
  EXPECT_GT(store.GetInt("Stat_Attack", 0) + store.GetInt("Stat_Defence", 0) + store.GetInt("Stat_Income", 0), 0);
}

TEST(Autoplay, ASecondSessionGoesOnFromTheSavedLevel) {
  AutoplayBox box;
  const auto first = box.Run({"--autoplay", "--levels", "1", "--seconds", "1000"});
  ASSERT_EQ(first.exitCode, 0) << first.output;
  ASSERT_EQ(SummaryLine(first.output)["level"], 2) << first.output;
  const auto second = box.Run({"--autoplay", "--levels", "1", "--seconds", "1000"});
  ASSERT_EQ(second.exitCode, 0) << second.output;
  const nlohmann::json summary = SummaryLine(second.output);
  EXPECT_EQ(summary["levels"], 1);
  EXPECT_EQ(summary["level"], 3);
  EXPECT_EQ(box.LevelEvents(), (Events{{"level_started", 1},
                                       {"level_completed", 1},
                                       {"level_started", 2},
                                       {"level_started", 2},
                                       {"level_completed", 2},
                                       {"level_started", 3}}));
}

TEST(Autoplay, ATimeLimitStillEndsWithTheSummary) {
  AutoplayBox box;
  const auto r = box.Run({"--autoplay", "--seconds", "3"});
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const nlohmann::json summary = SummaryLine(r.output);
  ASSERT_TRUE(summary.is_object()) << r.output;
  EXPECT_EQ(summary["levels"], 0);
  EXPECT_EQ(summary["level"], 1);
  EXPECT_EQ(summary["frames"], 90);
  EXPECT_EQ(summary["coins"], 0);
  // It tapped the start panel by then, as a player would.
  EXPECT_EQ(box.LevelEvents(), (Events{{"level_started", 1}}));
}

// The soak's watchdog: a level still played past the limit stops the run with exit 1, naming the level;
// the levels before it count, and the summary is still the last line.
TEST(Autoplay, ALevelOutlastingTheLevelLimitStopsTheRun) {
  AutoplayBox box;
  const auto ended = box.Run({"--autoplay", "--levels", "1", "--level-limit", "120"});
  ASSERT_EQ(ended.exitCode, 0) << "a level ends well within two minutes:\n" << ended.output;

  const auto stalled = box.Run({"--autoplay", "--levels", "2", "--level-limit", "20"});
  EXPECT_EQ(stalled.exitCode, 1) << stalled.output;
  EXPECT_NE(stalled.output.find("level 2 was still being played 20 s after its tap"), std::string::npos)
      << stalled.output;
  const nlohmann::json summary = SummaryLine(stalled.output);
  ASSERT_TRUE(summary.is_object()) << stalled.output;
  EXPECT_EQ(summary["levels"], 0);
  EXPECT_EQ(summary["level"], 2);
  // Stopped 20 s after the tap, which comes within a second of the level's opening.
  EXPECT_GT(summary["frames"].get<int>(), 20 * 30);
  EXPECT_LT(summary["frames"].get<int>(), 22 * 30);
}

TEST(Autoplay, BadOptionsStopTheProgramWithTheReason) {
  struct Case {
    std::vector<std::string> args;
    const char* says;
  };
  for (const Case& c : std::initializer_list<Case>{
           {{"--autoplay", "--levels", "0"}, "--levels expects"},
           {{"--autoplay", "--levels", "-3"}, "--levels expects"},
           {{"--levels", "2"}, "needs --autoplay"},
           {{"--autoplay", "--input", "/nonexistent"}, "give one of them"},
           {{"--level-limit", "60"}, "needs --autoplay"},
           {{"--autoplay", "--level-limit", "0"}, "--level-limit expects seconds above 0"},
       }) {
    AutoplayBox box;
    const auto r = box.Run(c.args);
    EXPECT_EQ(r.exitCode, 2) << r.output;
    EXPECT_NE(r.output.find(c.says), std::string::npos) << r.output;
    EXPECT_FALSE(fs::exists(box.events())) << "nothing ran";
  }
}

}  // namespace
