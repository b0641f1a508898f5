/*
 * Drives the world frame by frame on its own clock, feeding scripted input before each frame so
 * that the frame sees it. FeedDue keeps its place in the script between calls and stops early
 * after a press or a release, which spreads the two over separate frames. RunHeadless checks its
 * end conditions first, so a run may end with no frame played.
 */
#include "HeadlessLoop.h"

#include "engine/ComponentApi.h"
#include "engine/core/Log.h"
#include "ScreenTarget.h"

namespace app {

bool ScriptPlayer::FeedDue(engine::Engine& world, double realSeconds) {
  engine::InputState& input = world.input();
  if (releasePending_) {
    input.FeedPointerUp();
    releasePending_ = false;
    return false;  // the rest waits a frame, so the release is seen on its own
  }
  // The small tolerance covers rounding: many added steps of 1/30 s can land just short of the
  // scripted time.
  if (holdReleaseAt_ && *holdReleaseAt_ <= realSeconds + 1e-9) {
    input.FeedPointerUp();
    holdReleaseAt_.reset();
    return false;
  }
  while (next_ < actions_.size() && actions_[next_].seconds <= realSeconds + 1e-9) {
    // The index moves on before the action runs, so an early return resumes at the next one and a
    // skipped press isn't tried again.
    const ScriptAction& a = actions_[next_++];
    switch (a.kind) {
      case ScriptAction::Kind::Tap:
        input.FeedPointerDown({a.x, a.y});
        releasePending_ = true;
        return false;
      case ScriptAction::Kind::Down:
        input.FeedPointerDown({a.x, a.y});
        // Down, Move, Up and Key stay in the loop, so several due at once are fed in the same
        // frame.
        break;
      case ScriptAction::Kind::Move:
        input.FeedPointerMove({a.x, a.y});
        break;
      case ScriptAction::Kind::Up:
        input.FeedPointerUp();
        break;
      case ScriptAction::Kind::Key:
        input.FeedKeyTap(a.key);
        break;
      case ScriptAction::Kind::Press:
      case ScriptAction::Kind::Hold: {
        const auto centre = ScreenTargetOf(a.object);
        if (!centre) {
          engine::Log::Warning("input script line {}: no active UI object or scene object with a collider named '{}' "
                               "on screen; the {} is skipped",
                               a.line, a.object, a.kind == ScriptAction::Kind::Hold ? "hold" : "press");
          break;
        }
        input.FeedPointerDown(*centre);
        // A hold of no length is a tap: its release waits for the next frame like any other.
        if (a.kind == ScriptAction::Kind::Hold && a.holdSeconds > 0)
          holdReleaseAt_ = realSeconds + a.holdSeconds;
        else
          releasePending_ = true;
        return false;
      }
      case ScriptAction::Kind::Quit:
        return true;
    }
  }
  return false;
}

HeadlessResult RunHeadless(engine::Engine& world, ScriptPlayer* script, std::optional<double> seconds,
                           const std::atomic<bool>& stopRequested) {
  HeadlessResult result;
  for (;;) {
    if (stopRequested.load()) break;
    const double now = world.clock().realtime;
    if (seconds && now + 1e-9 >= *seconds) break;
    if (script && script->FeedDue(world, now)) break;
    if (world.quitRequested) break;
    // Read anew for each frame, so a rate changed by the game takes effect at once; zero or below
    // falls back to 30.
    const int fps = world.targetFrameRate > 0 ? world.targetFrameRate : 30;
    world.Frame(1.0 / fps);
    ++result.frames;
  }
  result.realSeconds = world.clock().realtime;
  return result;
}

}  // namespace app
