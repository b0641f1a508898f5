#pragma once
// The autoplay run: frames like the headless loop (1/targetFrameRate real seconds each, no sleeping) with
// the autopilot at the controls, until it has played its levels, the time limit passes, the game quits or a
// stop signal arrives.
#include "AutoplayMeter.h"
#include "AutoplaySummary.h"

#include <atomic>
#include <cstdint>
#include <optional>

namespace engine {
class Engine;
}

namespace app {

class Autopilot;

struct AutoplayResult {
  uint64_t frames = 0;
  double realSeconds = 0;
  // The run's own counts; the rest of the summary is read from the save file once the scene has closed.
  AutoplaySummary summary;
};

// With `measure`, the measuring mode's lines go to its stream as the levels end (see AutoplayMeter.h).
AutoplayResult RunAutoplay(engine::Engine& world, Autopilot& pilot, std::optional<double> seconds,
                           const std::atomic<bool>& stopRequested, const AutoplayMeasure* measure = nullptr);

}  // namespace app
