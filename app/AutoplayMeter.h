#pragma once
// The measuring mode of an autoplay run (--measure): for every level played (the tap on the start panel up to
// the press that loads the next one) a line with its game seconds, the main thread's processor time and wall
// time, its busiest frame and the frame that built the next scene, and the process's memory; at the end the
// slowest and busiest of them and the memory growth between two chosen levels.
//
// Frame costs are the main thread's processor time: on a shared machine the wall clock also counts the ticks
// the system gave to other programs. The wall clock's busiest frame is reported beside it.
#include "ProcessMemory.h"

#include <chrono>
#include <cstdint>
#include <cstdio>

namespace app {

// What the measuring mode reports, level by level, on the given stream.
struct AutoplayMeasure {
  std::FILE* out = stderr;
  // Levels (counted from 1 in this run) whose memory is reported for comparison at the end.
  int earlyLevel = 10;
  int lateLevel = 100;
};

class AutoplayMeter {
 public:
  explicit AutoplayMeter(const AutoplayMeasure& settings) : settings_(settings) {}

  // Around each frame: `playing` is whether a level was being played as the frame began, `loadedScene`
  // whether the frame built a new scene, `fps` the frame rate the run counts game seconds in.
  void BeginFrame();
  void EndFrame(bool playing, bool loadedScene, int fps);
  // The closing lines (nothing when no level was played to its end).
  void Report() const;

 private:
  struct LevelTiming {
    uint64_t frames = 0;
    double cpuSeconds = 0;
    double wallSeconds = 0;
    double busiestFrameSeconds = 0;  // of the frames played (the tap up to the press that loads the next)
    double busiestWallSeconds = 0;
    double loadFrameSeconds = 0;     // the frame that built the next level's scene
  };
  void EndLevel(int fps);

  AutoplayMeasure settings_;
  std::chrono::steady_clock::time_point frameBegan_;
  double frameCpuBegan_ = 0;
  LevelTiming level_;
  bool wasPlaying_ = false;
  int measured_ = 0;
  double slowestSpeed_ = 0;
  double busiestFrame_ = 0;
  double busiestWall_ = 0;
  double slowestLoad_ = 0;
  ProcessMemory early_;
  ProcessMemory late_;
};

}  // namespace app
