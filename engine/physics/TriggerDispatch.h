#pragma once
// Tells components about the trigger pairs of a step: from the pairs that touched after the last step and
// the pairs touching now (both sorted by their colliders' registration), every Exit, then every Enter,
// then every Stay, each group in pair order. A Stay is told only where some component on either side may
// hear it, and each side only when one of its own components may hear that event. Pairs whose collider
// left (disabled, deactivated, destroyed) end without an Exit.
//
// Callbacks may destroy, disable or move anything, and may even step the physics again: the events of a
// step are worked out before the first one is told, and each is checked against its colliders' dead flags
// when its turn comes. (Delivering from a buffer after the step, as here, still needs those flags: a
// callback that disables a collider ends that collider's later events of the same step.)
// Internal to engine/physics.
#include "engine/physics/TriggerListeners.h"
#include "engine/physics/TriggerPair.h"

#include <utility>
#include <vector>

namespace engine::detail {

class TriggerDispatch {
 public:
  explicit TriggerDispatch(TriggerListeners& listeners) : listeners_(listeners) {}

  // `now` becomes the pairs touching; the changes from the last ones are told.
  void Dispatch(const std::vector<TriggerPair>& now);
  // The pairs touching after the last dispatch, sorted.
  const std::vector<TriggerPair>& overlapping() const { return overlapping_; }
  // True while callbacks run (nested steps included): entries must not be freed then.
  bool busy() const { return dispatching_ > 0; }
  // Before entries are freed: drops the pairs that name colliders that left.
  void DropDead();

 private:
  enum class Event : uint8_t { Exit, Enter, Stay };
  void Deliver(Event kind, ColliderEntry& self, ColliderEntry& other);

  TriggerListeners& listeners_;
  std::vector<TriggerPair> overlapping_;
  int dispatching_ = 0;
  std::vector<std::pair<Event, TriggerPair>> events_;  // kept between steps; a nested dispatch makes its own
  std::vector<Component*> receivers_;
  // Used up before any callback runs.
  std::vector<TriggerPair> enters_, stays_;
};

}  // namespace engine::detail
