#pragma once
// A watcher of the frame loop (the measuring modes): the engine tells it as each phase of a frame ends, in the
// frame order of Engine.h, so that it can say where a frame's time went. A physics phase ends once per step
// (a frame runs zero or more steps, each FixedUpdates then PhysicsStep). It is called on the frame's thread and
// must not touch the scene; without one the loop pays a null test per phase.
#include <cstddef>
#include <cstdint>

namespace engine {

enum class FramePhase : uint8_t {
  Input,         // input latched and routed to the UI
  Starts,        // Start of components that became active
  FixedUpdates,  // one step's FixedUpdates
  PhysicsStep,   // one physics step and its trigger callbacks
  Updates,
  Routines,
  Tweens,
  LateUpdates,
  EndOfFrame,    // deferred and due destroys
  SceneLoad,     // a requested scene load: the old scene torn down, the new one built
  FrameEnd,      // the frame-end listeners
};
inline constexpr size_t kFramePhaseCount = static_cast<size_t>(FramePhase::FrameEnd) + 1;

// A short lower-case name for reports ("physics step").
const char* FramePhaseName(FramePhase phase);

class FrameProbe {
 public:
  virtual ~FrameProbe() = default;
  virtual void PhaseEnded(FramePhase phase) = 0;
};

}  // namespace engine
