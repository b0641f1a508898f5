/*
 * Maps a tween's progress to its blend factor with one formula per ease and no stored state.
 * EaseValue clamps the input and settles both ends first, so the formulas only shape what lies
 * between.
 */
#include "engine/tween/Ease.h"

#include "engine/math/Math.h"

#include <cmath>

namespace engine {

namespace {
// The usual overshoot of the Back eases: about 10 % past the end.
constexpr float kBackOvershoot = 1.70158f;

// Four parabolas of equal steepness, each shifted to its own low point and raised so that
// neighbours meet at 1: at t = 1 / d the first gives n / (d * d) = 1 and the second 0.25 + 0.75 =
// 1.
float OutBounce(float t) {
  constexpr float n = 7.5625f;
  constexpr float d = 2.75f;
  if (t < 1.f / d) return n * t * t;
  if (t < 2.f / d) {
    t -= 1.5f / d;
    return n * t * t + 0.75f;
  }
  if (t < 2.5f / d) {
    t -= 2.25f / d;
    return n * t * t + 0.9375f;
  }
  t -= 2.625f / d;
  return n * t * t + 0.984375f;
}
}  // namespace

float EaseValue(Ease ease, float t) {
  t = Mathf::Clamp01(t);
  // The ends are exact whatever the formula's rounding: a finished tween sits on its target.
  if (t <= 0.f) return 0.f;
  if (t >= 1.f) return 1.f;
  switch (ease) {
    case Ease::Linear:
      return t;
    case Ease::InQuad:
      return t * t;
    case Ease::OutQuad:
      return t * (2.f - t);
    case Ease::InOutQuad:
      return t < 0.5f ? 2.f * t * t : 1.f - 2.f * (1.f - t) * (1.f - t);
    case Ease::InSine:
      return 1.f - std::cos(t * Mathf::PI * 0.5f);
    case Ease::OutSine:
      return std::sin(t * Mathf::PI * 0.5f);
    case Ease::InOutSine:
      return 0.5f * (1.f - std::cos(t * Mathf::PI));
    case Ease::InCubic:
      return t * t * t;
    case Ease::OutCubic: {
      const float u = 1.f - t;
      return 1.f - u * u * u;
    }
    case Ease::InBack:
      return t * t * ((kBackOvershoot + 1.f) * t - kBackOvershoot);
    case Ease::OutBack: {
      const float u = t - 1.f;
      // u runs from -1 to 0; at t = 0.5 this gives about 1.088, already past the end.
      return 1.f + u * u * ((kBackOvershoot + 1.f) * u + kBackOvershoot);
    }
    case Ease::OutBounce:
      return OutBounce(t);
  }
  return t;
}

}  // namespace engine
