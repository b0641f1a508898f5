#pragma once
// Tweens of plain values. They have no target object: give them one with SetLink(owner) when the getter or
// setter touches an object that may be destroyed, so the tween ends silently with it.
#include "engine/tween/Tween.h"

#include <functional>

namespace engine {

// Blends the value read by `getter` when the tween begins to `to`, writing it through `setter`.
Tween& DOFloat(std::function<float()> getter, std::function<void(float)> setter, float to, float durationSeconds);

struct DOVirtual {
  // Calls `onUpdate` with a value blended from `from` to `to` at every step (with `to` exactly at the end).
  static Tween& Float(float from, float to, float durationSeconds, std::function<void(float)> onUpdate);
};

}  // namespace engine
