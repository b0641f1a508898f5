/*
 * Advances a clock once per frame and exposes the bound one, or a shared fallback, through static
 * calls. BeginFrame turns real elapsed time into capped and scaled deltas and fills an
 * accumulator, which TakeFixedStep drains by one fixed step per call until it returns false.
 */
#include "engine/core/Time.h"

#include <algorithm>
#include <cassert>

namespace engine {

namespace {
Clock& FallbackClock() {
  static Clock clock;
  return clock;
}
Clock*& Bound() {
  static Clock* bound = nullptr;
  return bound;
}
constexpr double kStepSlack = 1e-7;  // a step that is due up to rounding is due
}  // namespace

void Clock::BeginFrame(double realSeconds) {
  ++frameCount;
  if (realSeconds < 0) realSeconds = 0;
  realtime += realSeconds;
  // The cap limits how much game time, and so how many fixed steps, one long frame can add;
  // realtime keeps the full amount.
  unscaledDeltaTime = static_cast<float>(std::min(realSeconds, static_cast<double>(maximumDeltaTime)));
  unscaledTime += unscaledDeltaTime;
  deltaTime = unscaledDeltaTime * timeScale;
  time += static_cast<double>(unscaledDeltaTime) * timeScale;
  fixedAccumulator += static_cast<double>(unscaledDeltaTime) * timeScale;
}

bool Clock::TakeFixedStep() {
  // A step of 0 would pass the check below on every call, so it ends here, and the backlog is
  // dropped with it.
  if (fixedDeltaTime <= 0) {
    fixedAccumulator = 0;
    return false;
  }
  if (fixedAccumulator + kStepSlack < fixedDeltaTime) return false;
  // A step taken within the slack would leave a tiny negative remainder, hence the floor at 0.
  // With a step of 0.02, an accumulator of 0.05 yields two steps and keeps about 0.01.
  fixedAccumulator = std::max(0.0, fixedAccumulator - fixedDeltaTime);
  fixedTime += fixedDeltaTime;
  return true;
}

void Time::Bind(Clock* clock) { Bound() = clock; }
Clock& Time::clock() { return Bound() ? *Bound() : FallbackClock(); }

float Time::deltaTime() {
  const Clock& c = clock();
  return c.inFixedStep_ ? c.fixedDeltaTime : c.deltaTime;
}
float Time::unscaledDeltaTime() { return clock().unscaledDeltaTime; }
float Time::time() { return static_cast<float>(clock().time); }
double Time::timeAsDouble() { return clock().time; }
float Time::unscaledTime() { return static_cast<float>(clock().unscaledTime); }
float Time::realtimeSinceStartup() { return static_cast<float>(clock().realtime); }
double Time::realtimeSinceStartupAsDouble() { return clock().realtime; }
float Time::timeScale() { return clock().timeScale; }
void Time::SetTimeScale(float scale) {
  assert(scale >= 0 && "The time scale cannot be negative");
  clock().timeScale = std::max(0.f, scale);
}
float Time::fixedDeltaTime() { return clock().fixedDeltaTime; }
void Time::SetFixedDeltaTime(float seconds) {
  // 0 is allowed: a paused game (time scale 0) runs no physics step.
  assert(seconds >= 0 && "The fixed step cannot be negative");
  clock().fixedDeltaTime = std::max(0.f, seconds);
}
float Time::fixedTime() { return static_cast<float>(clock().fixedTime); }
uint64_t Time::frameCount() { return clock().frameCount; }

}  // namespace engine
