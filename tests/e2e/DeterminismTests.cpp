// A seeded run is the same run every time: the autopilot's summary, the save file and the event log of two
// runs with one seed are identical, byte for byte. (Physics, randomness and the frame loop all feed them.)
#include "ProgramRun.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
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

SeededRun PlaySeeded(const std::string& name, const std::string& seed) {
  const fs::path dir = fs::temp_directory_path() / ("fistline-determinism-" + std::to_string(::getpid()) + "-" + name);
  fs::remove_all(dir);
  fs::create_directories(dir);
  const auto r = e2e::RunProgram({"--headless", "--autoplay", "--levels", "5", "--seconds", "3000", "--seed", seed,
                                  "--save", (dir / "save.db").string(), "--events", (dir / "events.jsonl").string()});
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

}  // namespace
