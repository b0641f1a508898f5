#pragma once
// Easing functions: map a tween's progress t in [0, 1] onto a blend factor. Every ease gives 0 at t = 0 and
// 1 at t = 1; the Back eases leave [0, 1] in between (that overshoot is the point of them).
#include <cstdint>

namespace engine {

enum class Ease : uint8_t {
  Linear,
  InQuad,
  OutQuad,  // the default of every tween
  InOutQuad,
  InSine,
  OutSine,
  InOutSine,
  InCubic,
  OutCubic,
  InBack,
  OutBack,
  OutBounce,
};

// The blend factor of `ease` at progress `t`; t is clamped to [0, 1].
float EaseValue(Ease ease, float t);

}  // namespace engine
