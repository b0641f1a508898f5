#pragma once
// A component's enabled flag, set after a delay.
#include "engine/core/Component.h"

namespace Korvel::Helpers {

class BehaviourExtensions {
 public:
  BehaviourExtensions() = delete;

  // Starts a routine owned by `owner` that waits `delay` seconds of REAL time (a paused game does not hold
  // it up), then sets `c`'s enabled flag to `value` if `c` still exists. If the routine stops with its
  // owner first (owner disabled, deactivated or destroyed), nothing changes. The owner must be active and
  // enabled, as for any routine it starts.
  static void SetEnabledDelayed(engine::Component& c, bool value, engine::Component& owner, float delay);
};

}  // namespace Korvel::Helpers
