#pragma once
// Module-internal: the blend that every value tween uses. A blend factor of exactly 1 gives the end value
// itself, not start + (end - start), so a finished tween sits exactly on its target.
#include "engine/math/Math.h"

namespace engine::detail {

template <class T>
T TweenBlend(const T& from, const T& to, float e) {
  return e == 1.f ? to : from + (to - from) * e;
}

inline Quaternion TweenBlend(const Quaternion& from, const Quaternion& to, float e) {
  if (e == 1.f) return to;
  if (e == 0.f) return from;
  // The shortest way round, also past the ends for overshooting eases.
  Quaternion end = glm::dot(from, to) < 0.f ? -to : to;
  return glm::normalize(glm::slerp(from, end, e));
}

inline Color TweenBlend(const Color& from, const Color& to, float e) {
  if (e == 1.f) return to;
  return {from.r + (to.r - from.r) * e, from.g + (to.g - from.g) * e, from.b + (to.b - from.b) * e,
          from.a + (to.a - from.a) * e};
}

}  // namespace engine::detail
