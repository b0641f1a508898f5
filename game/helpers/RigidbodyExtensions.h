#pragma once
// A rigid body's kinematic flag, set after a delay.
#include "engine/core/Component.h"

namespace engine {
class Rigidbody;
}

namespace Korvel::Helpers {

class RigidbodyExtensions {
 public:
  RigidbodyExtensions() = delete;

  // Starts a routine owned by `owner` that waits `delay` seconds of REAL time (a paused game does not hold
  // it up), then makes `c` kinematic (`value` true) or dynamic if `c` still exists. If the routine stops
  // with its owner first (owner disabled, deactivated or destroyed), nothing changes. The owner must be
  // active and enabled, as for any routine it starts.
  static void SetKinematic(engine::Rigidbody& c, bool value, engine::Component& owner, float delay);
};

}  // namespace Korvel::Helpers
