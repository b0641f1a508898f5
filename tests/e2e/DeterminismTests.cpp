// A seeded run is the same run every time: the autopilot's summary, the save file and the event log of two
// runs with one seed are identical, byte for byte. (Physics, randomness and the frame loop all feed them.)
// Also on a level ten times as dense as level 5, where objects are collected, dropped and destroyed nearly
// every frame and the engine's lists keep their gaps between compactions.
#include "ProgramRun.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <sstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string LastLine(const std::string& output) {
  std::istringstream in(output);
  std::string line;
  std::string last;
  while (std::getline(in, line))
    if (!line.empty()) last = line;
  return last;
}

struct SeededRun {
  std::string summary;
  std::string save;
  std::string events;
};

fs::path FreshDir(const std::string& name) {
  const fs::path dir = fs::temp_directory_path() / ("fistline-determinism-" + std::to_string(::getpid()) + "-" + name);
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

SeededRun PlaySeeded(const std::string& name, const std::string& seed, const std::vector<std::string>& extra = {},
                     const std::string& levels = "5") {
  const fs::path dir = FreshDir(name);
  std::vector<std::string> args{"--headless", "--autoplay", "--levels", levels, "--seconds", "3000", "--seed", seed,
                                "--save", (dir / "save.db").string(), "--events", (dir / "events.jsonl").string()};
  args.insert(args.end(), extra.begin(), extra.end());
  const auto r = e2e::RunProgram(args);
  EXPECT_EQ(r.exitCode, 0) << r.output;
  SeededRun run{LastLine(r.output), ReadBytes(dir / "save.db"), ReadBytes(dir / "events.jsonl")};
  fs::remove_all(dir);
  return run;
}

TEST(Determinism, TwoRunsWithOneSeedLeaveTheSameSummarySaveFileAndEventLog) {
  const SeededRun first = PlaySeeded("first", "3");
  const SeededRun second = PlaySeeded("second", "3");
  ASSERT_FALSE(first.summary.empty());
  EXPECT_NE(first.summary.find("\"levels\":5"), std::string::npos) << first.summary;
  EXPECT_FALSE(first.save.empty());
  EXPECT_FALSE(first.events.empty());
  EXPECT_EQ(first.summary, second.summary);
  EXPECT_TRUE(first.save == second.save) << "the save files differ";
  EXPECT_EQ(first.events, second.events);
}

// An assets copy whose first level is level 5 with `factor` copies of every gate, bomb and gold pickup, each
// copy a little further along the same stretch of track (the rows stand 8 m apart).
fs::path DenseAssets(const fs::path& dir, int factor) {
  const fs::path assets = dir / "assets";
  fs::copy(FISTLINE_ASSETS_DIR, assets, fs::copy_options::recursive);
  nlohmann::ordered_json level = nlohmann::ordered_json::parse(std::ifstream(assets / "levels" / "level5.json"));
  for (const char* kind : {"gates", "bombs", "golds"}) {
    nlohmann::ordered_json dense = nlohmann::ordered_json::array();
    for (const auto& item : level.value(kind, nlohmann::ordered_json::array()))
      for (int k = 0; k < factor; ++k) {
        nlohmann::ordered_json copy = item;
        copy["z"] = item["z"].get<double>() + 8.0 * k / factor;
        dense.push_back(copy);
      }
    level[kind] = dense;
  }
  std::ofstream(assets / "levels" / "level1.json") << level.dump(1);
  return assets;
}

TEST(Determinism, ADenseLevelPlaysTheSameTwice) {
  const fs::path dir = FreshDir("dense-assets");
  const fs::path assets = DenseAssets(dir, 10);
  const SeededRun first = PlaySeeded("dense-first", "3", {"--assets", assets.string()}, "1");
  const SeededRun second = PlaySeeded("dense-second", "3", {"--assets", assets.string()}, "1");
  fs::remove_all(dir);
  EXPECT_NE(first.summary.find("\"levels\":1"), std::string::npos) << first.summary;
  EXPECT_EQ(first.summary, second.summary);
  EXPECT_TRUE(first.save == second.save) << "the save files differ";
  EXPECT_EQ(first.events, second.events);
}

}  // namespace
