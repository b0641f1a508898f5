#pragma once
// The clock: real and scaled time, the time scale, the fixed physics step and the frame counter.
// One Clock belongs to each engine instance; the static Time facade reads the current world's clock.
#include <cstdint>

namespace engine {

class Clock {
 public:
  // Step 2 of a frame: real seconds since the previous frame.
  void BeginFrame(double realSeconds);
  void BeginFixedStep() { inFixedStep_ = true; }
  void EndFixedStep() { inFixedStep_ = false; }
  // The physics steps due this frame: takes whole fixed steps off the accumulated scaled time.
  bool TakeFixedStep();

  uint64_t frameCount = 0;
  double realtime = 0;       // real seconds since start, uncapped
  double unscaledTime = 0;   // sum of the capped real frame times
  double time = 0;           // scaled seconds since start
  double fixedTime = 0;
  float unscaledDeltaTime = 0;
  float deltaTime = 0;
  float timeScale = 1;
  float fixedDeltaTime = 0.02f;
  float maximumDeltaTime = 0.1f;
  bool inFixedStep_ = false;
  double fixedAccumulator = 0;
};

class Time {
 public:
  static float deltaTime();  // fixedDeltaTime inside FixedUpdate
  static float unscaledDeltaTime();
  static float time();
  static double timeAsDouble();
  static float unscaledTime();
  static float realtimeSinceStartup();
  static double realtimeSinceStartupAsDouble();
  static float timeScale();
  static void SetTimeScale(float scale);
  static float fixedDeltaTime();
  static void SetFixedDeltaTime(float seconds);
  static float fixedTime();
  static uint64_t frameCount();

  // The clock the facade reads (set by the engine instance that is current).
  static void Bind(Clock* clock);
  static Clock& clock();
};

}  // namespace engine
