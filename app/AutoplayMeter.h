#pragma once
// The measuring mode of an autoplay run (--measure): for every level played (the tap on the start panel up to
// the press that loads the next one) a line with its game seconds, the main thread's processor time and wall
// time, its busiest frame and the frame that built the next scene, and the process's memory, then a line that
// names its busiest frame (which frame of the run, how long after the tap, the game state, the physics steps,
// the objects made and destroyed, and where the frame's time went); at the end the slowest and busiest of them,
// the run's busiest frames named the same way, and the memory growth between two chosen levels.
//
// Frame costs are the main thread's processor time: on a shared machine the wall clock also counts the ticks
// the system gave to other programs. The wall clock's busiest frame is reported beside it. The split of a frame
// by phase is read on the wall clock (the thread's processor clock costs a system call per reading, which would
// weigh on every frame), so a preempted frame shows the tick in the phase it fell into.
#include "ProcessMemory.h"
#include "ThreadInterruptions.h"

#include "engine/core/FrameProbe.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace engine {
class Engine;
}

namespace app {

// What the measuring mode reports, level by level, on the given stream.
struct AutoplayMeasure {
  std::FILE* out = stderr;
  // Levels (counted from 1 in this run) whose memory is reported for comparison at the end.
  int earlyLevel = 10;
  int lateLevel = 100;
  // How many of the run's busiest frames of play the closing lines name.
  size_t busiestNamed = 5;
  // When given, every frame of the run gets a line here (the first line names the columns), so that a tool
  // that counts each frame's instructions from outside can say what its costliest frames did.
  std::FILE* frameLog = nullptr;
};

// One frame as the measuring mode names it.
struct FrameMoment {
  double cpuSeconds = 0;
  double wallSeconds = 0;
  uint64_t runFrame = 0;    // frames of the run before this one
  int level = 0;            // the level being played, counted from 1 in this run
  uint64_t levelFrame = 0;  // frames of that level before this one (0: the frame of the tap)
  const char* stateBefore = "none";
  const char* stateAfter = "none";
  int physicsSteps = 0;
  uint64_t objectsCreated = 0;
  uint64_t objectsDestroyed = 0;
  uint64_t pageFaults = 0;
  uint64_t preemptions = 0;
  std::array<double, engine::kFramePhaseCount> phaseWallSeconds{};
};

// "frame 1234 of the run, 12.3 s after the tap (frame 369), InGame -> NextGame, 1 physics step, objects +4 -0,
// 0 page faults, 0 preemptions; wall ms by phase: physics steps 0.210, updates 0.041, ..." (phases under 2 % of
// the frame left out).
std::string DescribeMoment(const FrameMoment& moment, int fps);

class AutoplayMeter : public engine::FrameProbe {
 public:
  explicit AutoplayMeter(const AutoplayMeasure& settings) : settings_(settings) {}

  // Around each frame: `playing` is whether a level was being played as the frame began, `loadedScene`
  // whether the frame built a new scene, `fps` the frame rate the run counts game seconds in. The world is
  // read for the game state and the scene's object counts.
  void BeginFrame(engine::Engine& world);
  void EndFrame(engine::Engine& world, bool playing, bool loadedScene, int fps);
  // The closing lines (nothing when no level was played to its end).
  void Report() const;

  void PhaseEnded(engine::FramePhase phase) override;

 private:
  struct LevelTiming {
    uint64_t frames = 0;
    double cpuSeconds = 0;
    double wallSeconds = 0;
    double busiestFrameSeconds = 0;  // of the frames played (the tap up to the press that loads the next)
    double busiestWallSeconds = 0;
    double loadFrameSeconds = 0;     // the frame that built the next level's scene
    FrameMoment busiest;
  };
  void EndLevel(int fps);
  void LogFrame(const char* kind) const;
  void KeepAmongBusiest(const FrameMoment& moment);

  AutoplayMeasure settings_;
  std::chrono::steady_clock::time_point frameBegan_;
  std::chrono::steady_clock::time_point phaseBegan_;
  double frameCpuBegan_ = 0;
  FrameMoment frame_;  // the frame under way
  const void* sceneBefore_ = nullptr;
  uint64_t createdBefore_ = 0;
  uint64_t destroyedBefore_ = 0;
  ThreadInterruptions interruptionsBefore_;
  uint64_t runFrames_ = 0;
  LevelTiming level_;
  bool wasPlaying_ = false;
  int measured_ = 0;
  int fps_ = 30;
  double slowestSpeed_ = 0;
  double busiestFrame_ = 0;
  double busiestWall_ = 0;
  double slowestLoad_ = 0;
  std::vector<FrameMoment> busiestFrames_;  // the run's busiest frames of play, busiest first
  ProcessMemory early_;
  ProcessMemory late_;
};

}  // namespace app
