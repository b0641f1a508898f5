/*
 * Builds tweens over plain numbers, passed to callbacks instead of a target object, and adds them
 * to the active scene's runner. With no target given, such a tween may outlive what its callbacks
 * refer to unless the caller sets a link.
 */
#include "engine/tween/ValueTweens.h"

#include "engine/tween/TweenBlend.h"
#include "engine/tween/TweenRunner.h"

#include <memory>

namespace engine {

Tween& DOFloat(std::function<float()> getter, std::function<void(float)> setter, float to, float durationSeconds) {
  auto from = std::make_shared<float>(0.f);
  auto tween = std::make_unique<Tween>(
      durationSeconds, nullptr, [from, getter = std::move(getter)] { *from = getter ? getter() : 0.f; },
      [from, to, setter = std::move(setter)](float e) {
        if (setter) setter(detail::TweenBlend(*from, to, e));
      });
  return TweenRunner::Active().Add(std::move(tween));
}

Tween& DOVirtual::Float(float from, float to, float durationSeconds, std::function<void(float)> onUpdate) {
  // No begin function is needed, as the start is given; Tween skips an empty one.
  auto tween = std::make_unique<Tween>(durationSeconds, nullptr, nullptr,
                                       [from, to, onUpdate = std::move(onUpdate)](float e) {
                                         if (onUpdate) onUpdate(detail::TweenBlend(from, to, e));
                                       });
  return TweenRunner::Active().Add(std::move(tween));
}

}  // namespace engine
