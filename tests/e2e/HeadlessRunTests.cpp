#include "ProgramRun.h"
#include "Sandbox.h"

#include "engine/store/KeyValueStore.h"

#include <chrono>
#include <csignal>
#include <fstream>
#include <gtest/gtest.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;
using e2e::ReadEventLog;
using e2e::RunProgram;
using e2e::Sandbox;

namespace {

using Events = std::vector<std::pair<std::string, int>>;

TEST(HeadlessRun, FirstLaunchCompletesALevelAndOpensTheNext) {
  Sandbox box;
  const auto r = box.Run("0.5 press StartLevel\n2 key C\n4 press LoadNextLevel\n5.5 quit\n");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(box.LevelEvents(), (Events{{"level_started", 1}, {"level_completed", 1}, {"level_started", 2}}));
  engine::KeyValueStore store(box.save());
  EXPECT_EQ(store.GetInt("fakeLevel", -1), 2);
  EXPECT_EQ(store.GetInt("lastPlayedLevel", -1), 2);
  // Times are real seconds, counted in frames.
  const auto all = ReadEventLog(box.events());
  ASSERT_FALSE(all.empty());
  EXPECT_EQ(all.front()["event"], "app_activation");
  EXPECT_NEAR(all.back()["t"].get<double>(), 4.0 + 0.5 + 2.0 / 30, 0.2);
}

TEST(HeadlessRun, RestartKeepsTheLevelAndStartsItAgain) {
  Sandbox box;
  const auto r = box.Run("0.5 key F\n1.5 press RestartLevel\n3.5 quit\n");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(box.LevelEvents(), (Events{{"level_started", 1}, {"level_failed", 1}, {"level_started", 1}}));
  engine::KeyValueStore store(box.save());
  EXPECT_FALSE(store.HasKey("fakeLevel"));
  EXPECT_FALSE(store.HasKey("lastPlayedLevel"));
}

TEST(HeadlessRun, TheSavedSceneOpensAndTheLastSceneWrapsToTheFirst) {
  Sandbox box;
  {
    engine::KeyValueStore store(box.save());
    store.SetInt("lastPlayedLevel", 5);
    store.SetInt("fakeLevel", 5);
  }
  const auto r = box.Run("0.5 key C\n2.5 press LoadNextLevel\n4 quit\n");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(box.LevelEvents(), (Events{{"level_started", 5}, {"level_completed", 5}, {"level_started", 6}}));
  engine::KeyValueStore store(box.save());
  EXPECT_EQ(store.GetInt("lastPlayedLevel", -1), 1);
  EXPECT_EQ(store.GetInt("fakeLevel", -1), 6);
}

TEST(HeadlessRun, SecondsLimitEndsTheRunCleanly) {
  Sandbox box;
  const auto r = box.Run("", {"--seconds", "1.5"});
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(box.LevelEvents(), (Events{{"level_started", 1}}));
  EXPECT_TRUE(fs::exists(box.save()));
}

TEST(HeadlessRun, AStopSignalEndsTheRunWithEverythingSaved) {
  Sandbox box;
  {
    engine::KeyValueStore store(box.save());
    store.SetInt("fakeLevel", 3);
  }
  const std::string command = e2e::ShellQuote(e2e::ProgramPath()) + " --headless --save " +
                              e2e::ShellQuote(box.save().string()) + " --events " +
                              e2e::ShellQuote(box.events().string()) + " >/dev/null 2>&1 & echo $!";
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  int pid = 0;
  ASSERT_EQ(fscanf(pipe, "%d", &pid), 1);
  pclose(pipe);
  // Wait until the level has opened (bounded), then ask it to stop.
  for (int i = 0; i < 200 && box.LevelEvents().empty(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  ASSERT_EQ(::kill(pid, SIGTERM), 0);
  int status = 0;
  for (int i = 0; i < 200; ++i) {
    if (::waitpid(pid, &status, WNOHANG) == pid) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // The program is not our child (the shell started it), so check that it is gone and what it left.
  EXPECT_NE(::kill(pid, 0), 0) << "the program did not stop";
  EXPECT_EQ(box.LevelEvents(), (Events{{"level_started", 3}}));
  engine::KeyValueStore store(box.save());
  EXPECT_EQ(store.GetInt("fakeLevel", -1), 3);
}

TEST(HeadlessRun, BadInputStopsWithAMessageNamingTheProblem) {
  struct Case {
    std::vector<std::string> args;
    std::string script;
    std::string mentions;
  };
  Sandbox box;
  for (const Case& c : {
           Case{{"--screen", "10by20"}, "", "--screen"},
           Case{{"--screen", "0x100"}, "", "--screen"},
           Case{{"--seconds", "-1"}, "", "--seconds"},
           Case{{"--seconds", "abc"}, "", "--seconds"},
           Case{{"--seed", "x"}, "", "--seed"},
           Case{{"--input", (box.dir / "missing.txt").string()}, "", "missing.txt"},
           Case{{}, "1 tap 10\n", "input.txt:1"},
           Case{{}, "# fine\n2 jump\n", "input.txt:2: unknown action 'jump'"},
           Case{{}, "x quit\n", "input.txt:1"},
           Case{{}, "1 hold BuyStatAttack\n", "input.txt:1: 'hold' expects"},
           Case{{}, "1 hold 2\n", "input.txt:1: 'hold' expects"},
           Case{{}, "1 hold BuyStatAttack -1\n", "input.txt:1: 'hold' expects"},
           Case{{"--bogus"}, "", "--bogus"},
       }) {
    const auto r = box.Run(c.script, c.args);
    EXPECT_NE(r.exitCode, 0) << c.mentions;
    EXPECT_NE(r.output.find(c.mentions), std::string::npos) << "output was: " << r.output;
  }
}

TEST(HeadlessRun, ABadAssetFileStopsWithTheFileAndField) {
  Sandbox box;
  const fs::path assets = box.dir / "assets";
  fs::copy(FISTLINE_ASSETS_DIR, assets, fs::copy_options::recursive);
  std::ofstream(assets / "levels" / "level2.json") << R"({"player":[0,0,0],"target":[0,1],"finishZone":[0,0,9],
      "buffPath":[{"position":[0,1,1]},{"position":[0,1,0]}]})";
  const auto r = box.Run("", {"--assets", assets.string(), "--seconds", "1"});
  EXPECT_NE(r.exitCode, 0);
  EXPECT_NE(r.output.find("level2.json"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("'target'"), std::string::npos) << r.output;

  fs::remove(assets / "levels" / "level5.json");
  fs::copy(FISTLINE_ASSETS_DIR "/levels/level2.json", assets / "levels" / "level2.json",
           fs::copy_options::overwrite_existing);
  const auto r2 = box.Run("", {"--assets", assets.string(), "--seconds", "1"});
  EXPECT_NE(r2.exitCode, 0);
  EXPECT_NE(r2.output.find("levelCountOfGame"), std::string::npos) << r2.output;
}

TEST(HeadlessRun, ACorruptSaveFileIsMovedAsideAndTheGameStarts) {
  Sandbox box;
  std::ofstream(box.save()) << "this is not a database";
  const auto r = box.Run("", {"--seconds", "1"});
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(box.LevelEvents(), (Events{{"level_started", 1}}));
  bool movedAside = false;
  for (const auto& entry : fs::directory_iterator(box.dir))
    movedAside = movedAside || entry.path().filename().string().rfind("save.db.corrupt", 0) == 0;
  EXPECT_TRUE(movedAside);
}

}  // namespace
