// The measuring mode: its lines name the busiest frames of play, and it hears the frame loop only while the
// autoplay loop runs.
#include "AutoplayLoop.h"
#include "AutoplayMeter.h"
#include "Autopilot.h"

#include "../game/flow/LevelFlowFixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

using testing_support::LevelFlow;

namespace {

TEST(AutoplayMeter, DescribesAMomentByWhatHappenedInIt) {
  struct Case {
    const char* before;
    const char* after;
    int steps;
    uint64_t faults;
    uint64_t preemptions;
    const char* expected;
  };
  app::FrameMoment m;
  m.runFrame = 1234;
  m.levelFrame = 369;
  m.objectsCreated = 4;
  m.objectsDestroyed = 1;
  // 0.3 ms of physics, 0.05 ms of updates and 0.004 ms of routines (under 2 % of the frame: left out).
  m.phaseWallSeconds[static_cast<size_t>(engine::FramePhase::PhysicsStep)] = 0.0003;
  m.phaseWallSeconds[static_cast<size_t>(engine::FramePhase::Updates)] = 0.00005;
  m.phaseWallSeconds[static_cast<size_t>(engine::FramePhase::Routines)] = 0.000004;
  for (const Case& c : {
           Case{"InGame", "InGame", 2, 0, 0,
                "frame 1234 of the run, 12.30 s after the tap (frame 369), InGame, 2 physics steps, objects +4 -1, "
                "0 page faults, 0 preemptions; wall ms by phase: physics steps 0.300, updates 0.050"},
           Case{"InGame", "NextGame", 1, 1, 3,
                "frame 1234 of the run, 12.30 s after the tap (frame 369), InGame -> NextGame, 1 physics step, "
                "objects +4 -1, 1 page fault, 3 preemptions; wall ms by phase: physics steps 0.300, updates 0.050"},
       }) {
    m.stateBefore = c.before;
    m.stateAfter = c.after;
    m.physicsSteps = c.steps;
    m.pageFaults = c.faults;
    m.preemptions = c.preemptions;
    EXPECT_EQ(app::DescribeMoment(m, 30), c.expected);
  }
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The number right after `before` in the line (-1 when the line has no such text).
double NumberAfter(const std::string& line, const std::string& before) {
  const size_t at = line.find(before);
  EXPECT_NE(at, std::string::npos) << "'" << before << "' in: " << line;
  return at == std::string::npos ? -1 : std::strtod(line.c_str() + at + before.size(), nullptr);
}

// A stream into memory, read back as text once closed.
struct MemoryStream {
  char* buffer = nullptr;
  size_t size = 0;
  std::FILE* file = open_memstream(&buffer, &size);
  std::string Close() {
    std::fclose(file);
    file = nullptr;
    std::string text(buffer, size);
    std::free(buffer);
    buffer = nullptr;
    return text;
  }
  ~MemoryStream() {
    if (file) Close();
  }
};

// One level played by the autopilot with the meter on: the level's busiest frame is the one the closing
// lines put first, and each named frame says where in the run and in the level it fell.
TEST(AutoplayMeter, NamesTheBusiestFramesOfPlay) {
  LevelFlow f;
  f.Launch();
  app::Autopilot pilot(1);
  MemoryStream out;
  ASSERT_NE(out.file, nullptr);
  app::AutoplayMeasure measure;
  measure.out = out.file;
  measure.busiestNamed = 3;
  std::atomic<bool> stop{false};
  const app::AutoplayResult result = app::RunAutoplay(f.tw.world(), pilot, std::nullopt, stop, &measure);
  const std::string text = out.Close();
  EXPECT_EQ(f.tw.world().frameProbe, nullptr) << "the meter is gone with the loop";

  std::vector<std::string> levelLines, namedLines;
  for (const std::string& line : Lines(text)) {
    if (line.rfind("measure level 1:", 0) == 0) levelLines.push_back(line);
    if (line.rfind("measure: busiest frame ", 0) == 0) namedLines.push_back(line);
  }
  ASSERT_EQ(levelLines.size(), 1u) << text;
  ASSERT_EQ(namedLines.size(), 3u) << text;
  const double levelBusiest = NumberAfter(levelLines[0], "busiest frame ");
  EXPECT_DOUBLE_EQ(NumberAfter(namedLines[0], "busiest frame 1: "), levelBusiest);
  double previous = levelBusiest;
  uint64_t tapFrame = 0;
  for (size_t i = 0; i < namedLines.size(); ++i) {
    const double cost = NumberAfter(namedLines[i], ": ");
    EXPECT_LE(cost, previous) << "busiest first";
    previous = cost;
    const size_t at = namedLines[i].find("at level 1, frame ");
    ASSERT_NE(at, std::string::npos) << namedLines[i];
    unsigned long long runFrame = 0, levelFrame = 0;
    char state[16] = {};
    ASSERT_EQ(std::sscanf(namedLines[i].c_str() + at, "at level 1, frame %llu of the run, %*f s after the tap (frame %llu), %15[A-Za-z]",
                          &runFrame, &levelFrame, state),
              3)
        << namedLines[i];
    EXPECT_TRUE(std::string(state) == "InGame" || std::string(state) == "NextGame" || std::string(state) == "Start")
        << namedLines[i];
    const size_t stepsAt = namedLines[i].find(" physics step");
    ASSERT_NE(stepsAt, std::string::npos) << namedLines[i];
    const int steps = namedLines[i][stepsAt - 1] - '0';
    EXPECT_TRUE(steps == 1 || steps == 2) << "a 30 fps frame runs one or two 0.02 s steps: " << namedLines[i];
    EXPECT_LT(runFrame, result.frames);
    // Every named frame of the one level sits the same number of frames after the run's start.
    if (i == 0) tapFrame = runFrame - levelFrame;
    EXPECT_EQ(runFrame - levelFrame, tapFrame) << namedLines[i];
  }
  // The per-level line that names the level's busiest frame says the same as the first closing one.
  const std::string levelNamed = "measure level 1 busiest frame: ";
  bool found = false;
  for (const std::string& line : Lines(text))
    if (line.rfind(levelNamed, 0) == 0) {
      found = true;
      EXPECT_NE(namedLines[0].find(line.substr(levelNamed.size())), std::string::npos) << line;
    }
  EXPECT_TRUE(found) << text;
}

// The frame log has a line for every frame of the run, in order, each frame of play counted from the tap, and
// the frame the closing lines name as the busiest is one of play there.
TEST(AutoplayMeter, LogsEveryFrameOfTheRun) {
  LevelFlow f;
  f.Launch();
  app::Autopilot pilot(1);
  MemoryStream out, log;
  ASSERT_NE(out.file, nullptr);
  ASSERT_NE(log.file, nullptr);
  app::AutoplayMeasure measure;
  measure.out = out.file;
  measure.frameLog = log.file;
  measure.busiestNamed = 1;
  std::atomic<bool> stop{false};
  const app::AutoplayResult result = app::RunAutoplay(f.tw.world(), pilot, std::nullopt, stop, &measure);
  const std::string text = out.Close(), logText = log.Close();

  const std::vector<std::string> lines = Lines(logText);
  ASSERT_EQ(lines.size(), result.frames + 1) << "a header, then a line a frame";
  EXPECT_EQ(lines[0].rfind("run_frame kind level level_frame ", 0), 0u) << lines[0];
  unsigned long long busiest = 0;
  const size_t at = text.find("measure: busiest frame 1: ");
  ASSERT_NE(at, std::string::npos) << text;
  ASSERT_EQ(std::sscanf(text.c_str() + text.find(", frame ", at), ", frame %llu of the run", &busiest), 1) << text;
  uint64_t played = 0, loads = 0;
  std::string busiestKind;
  for (size_t i = 1; i < lines.size(); ++i) {
    unsigned long long runFrame = 0, levelFrame = 0;
    char kind[8] = {};
    int level = 0;
    ASSERT_EQ(std::sscanf(lines[i].c_str(), "%llu %7s %d %llu", &runFrame, kind, &level, &levelFrame), 4) << lines[i];
    EXPECT_EQ(runFrame, i - 1) << lines[i];
    const std::string k = kind;
    ASSERT_TRUE(k == "play" || k == "load" || k == "other") << lines[i];
    if (k == "other") continue;
    EXPECT_EQ(level, 1) << lines[i];
    EXPECT_EQ(levelFrame, played + loads) << "frames of play counted from the tap: " << lines[i];
    (k == "play" ? played : loads) += 1;
    if (runFrame == busiest) busiestKind = k;
  }
  EXPECT_GT(played, 0u);
  EXPECT_EQ(loads, 1u) << "the frame that builds the next level's scene";
  EXPECT_EQ(busiestKind, "play");
}

}  // namespace
