#pragma once
// A scene object's active flag, set after a delay.
#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"

namespace Korvel::Helpers {

class SceneObjectExtensions {
 public:
  SceneObjectExtensions() = delete;

  // Starts a routine owned by `owner` that waits `delay` seconds of REAL time (a paused game does not hold
  // it up), then sets `c`'s active flag to `value` if `c` still exists. If the routine stops with its owner
  // first (owner disabled, deactivated or destroyed), nothing changes. The owner must be active and enabled,
  // as for any routine it starts.
  static void SetActive(engine::SceneObject& c, bool value, engine::Component& owner, float delay);
};

}  // namespace Korvel::Helpers
