#pragma once
// Runs frames without a window: each frame advances exactly 1/targetFrameRate real seconds, without
// sleeping. Ends at the script's quit, after the time limit, or when a stop signal arrives.
#include "ScriptedInput.h"

#include <atomic>
#include <optional>
#include <vector>

namespace engine {
class Engine;
}

namespace app {

struct HeadlessResult {
  uint64_t frames = 0;
  double realSeconds = 0;
};

class ScriptPlayer {
 public:
  explicit ScriptPlayer(std::vector<ScriptAction> actions) : actions_(std::move(actions)) {}
  // Feeds every action due by `realSeconds` into the world's input; true once a quit is reached.
  bool FeedDue(engine::Engine& world, double realSeconds);
  bool finished() const { return next_ >= actions_.size() && !releasePending_ && !holdReleaseAt_; }

 private:
  std::vector<ScriptAction> actions_;
  size_t next_ = 0;
  bool releasePending_ = false;  // a tap's release goes in the frame after its press
  std::optional<double> holdReleaseAt_;  // a hold's release, in real seconds
};

HeadlessResult RunHeadless(engine::Engine& world, ScriptPlayer* script, std::optional<double> seconds,
                           const std::atomic<bool>& stopRequested);

}  // namespace app
