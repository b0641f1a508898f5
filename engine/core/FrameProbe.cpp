/*
 * Gives each frame phase its report name through a switch without a default, so compilers that
 * warn about unhandled enumerators point out a phase added without a name.
 */
#include "engine/core/FrameProbe.h"

namespace engine {

const char* FramePhaseName(FramePhase phase) {
  switch (phase) {
    case FramePhase::Input: return "input";
    case FramePhase::Starts: return "starts";
    case FramePhase::FixedUpdates: return "fixed updates";
    case FramePhase::PhysicsStep: return "physics steps";
    case FramePhase::Updates: return "updates";
    case FramePhase::Routines: return "routines";
    case FramePhase::Tweens: return "tweens";
    case FramePhase::LateUpdates: return "late updates";
    case FramePhase::EndOfFrame: return "destroys";
    case FramePhase::SceneLoad: return "scene load";
    case FramePhase::FrameEnd: return "frame end";
  }
  // Reached only by a value that matches no enumerator.
  return "?";
}

}  // namespace engine
