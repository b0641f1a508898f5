/*
 * Alternates the pilot's input with one engine frame until a stop condition holds, bracketing the
 * frame with the meter when one is asked for, then returns the counts.
 */
#include "AutoplayLoop.h"

#include "Autopilot.h"

#include "engine/core/Engine.h"

namespace app {

AutoplayResult RunAutoplay(engine::Engine& world, Autopilot& pilot, std::optional<double> seconds,
                           const std::atomic<bool>& stopRequested, const AutoplayMeasure* measure) {
  AutoplayResult result;
  std::optional<AutoplayMeter> meter;
  if (measure) meter.emplace(*measure);
  // The meter hears the frame's phases only while this loop runs.
  struct ProbeScope {
    engine::Engine& world;
    // Declared after the meter, so it is destroyed first and the engine's pointer is cleared
    // before the meter goes.
    ~ProbeScope() { world.frameProbe = nullptr; }
  } probeScope{world};
  if (meter) world.frameProbe = &*meter;
  for (;;) {
    if (stopRequested.load() || pilot.finished() || world.quitRequested) break;
    const double now = world.clock().realtime;
    // Steps such as 1/30 are inexact in binary and may sum to just under the limit; the margin
    // avoids an extra frame.
    if (seconds && now + 1e-9 >= *seconds) break;
    pilot.FeedInput(world);
    const int fps = world.targetFrameRate > 0 ? world.targetFrameRate : 30;
    const bool playing = pilot.playingLevel();
    const uint64_t loadsBefore = world.scenes().loadCount();
    if (meter) meter->BeginFrame(world);
    world.Frame(1.0 / fps);
    ++result.frames;
    if (meter) meter->EndFrame(world, playing, world.scenes().loadCount() != loadsBefore, fps);
  }
  if (meter) meter->Report();
  result.realSeconds = world.clock().realtime;
  result.summary.levels = pilot.completedLevels();
  result.summary.frames = result.frames;
  return result;
}

}  // namespace app
