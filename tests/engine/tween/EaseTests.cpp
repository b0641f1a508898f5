/*
 * Checks EaseValue, which turns progress from 0 to 1 into an eased value, against fixed points and
 * over a sweep of the whole range. The list of eases feeds the tests of the ends and of the range,
 * so an ease missing from it goes unchecked there. The ends are compared exactly and the values
 * between them with a tolerance.
 */
#include "engine/tween/Ease.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace engine;

namespace {

const Ease kAll[] = {Ease::Linear,  Ease::InQuad,  Ease::OutQuad,  Ease::InOutQuad, Ease::InSine,  Ease::OutSine,
                     Ease::InOutSine, Ease::InCubic, Ease::OutCubic, Ease::InBack,    Ease::OutBack, Ease::OutBounce};

TEST(Ease, EveryEaseStartsAtZeroAndEndsExactlyAtOne) {
  for (Ease e : kAll) {
    EXPECT_EQ(EaseValue(e, 0.f), 0.f) << static_cast<int>(e);
    EXPECT_EQ(EaseValue(e, 1.f), 1.f) << static_cast<int>(e);
    // Progress outside [0, 1] is clamped.
    EXPECT_EQ(EaseValue(e, -0.5f), 0.f) << static_cast<int>(e);
    EXPECT_EQ(EaseValue(e, 2.f), 1.f) << static_cast<int>(e);
  }
}

TEST(Ease, ValuesInsideTheRange) {
  struct Case {
    Ease ease;
    float t;
    float expected;
  };
  const float s = std::sqrt(0.5f);
  // An Out ease is its In ease turned round, 1 - in(1 - t): OutQuad at 0.25 is 1 - 0.75 * 0.75 =
  // 0.4375.
  const Case cases[] = {
      {Ease::Linear, 0.5f, 0.5f},        {Ease::Linear, 0.25f, 0.25f},
      {Ease::InQuad, 0.5f, 0.25f},       {Ease::OutQuad, 0.5f, 0.75f},
      {Ease::OutQuad, 0.25f, 0.4375f},   {Ease::InOutQuad, 0.25f, 0.125f},
      {Ease::InOutQuad, 0.5f, 0.5f},     {Ease::InOutQuad, 0.75f, 0.875f},
      {Ease::InSine, 0.5f, 1.f - s},     {Ease::OutSine, 0.5f, s},
      {Ease::InOutSine, 0.5f, 0.5f},     {Ease::InOutSine, 0.25f, 0.5f * (1.f - s)},
      {Ease::InCubic, 0.5f, 0.125f},     {Ease::OutCubic, 0.5f, 0.875f},
      {Ease::InBack, 0.5f, -0.0876975f}, {Ease::OutBack, 0.5f, 1.0876975f},
      {Ease::OutBounce, 0.5f, 0.765625f}, {Ease::OutBounce, 0.2f, 0.3025f},
      {Ease::OutBounce, 0.9f, 0.988125f},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(EaseValue(c.ease, c.t), c.expected, 1e-5f) << static_cast<int>(c.ease) << " at " << c.t;
}

TEST(Ease, BackEasesLeaveTheRangeAndTheOthersDoNot) {
  for (Ease e : kAll) {
    // Starting at the range's own ends, lo and hi move only when a sample falls outside it.
    float lo = 0, hi = 1;
    for (int i = 0; i <= 100; ++i) {
      const float v = EaseValue(e, i / 100.f);
      lo = std::min(lo, v);
      hi = std::max(hi, v);
    }
    const bool back = e == Ease::InBack || e == Ease::OutBack;
    if (e == Ease::OutBack) {
      EXPECT_NEAR(hi, 1.1f, 0.005f);
    }
    if (e == Ease::InBack) {
      EXPECT_NEAR(lo, -0.1f, 0.005f);
    }
    if (!back) {
      EXPECT_GE(lo, 0.f) << static_cast<int>(e);
      // The small allowance is for float rounding near 1.
      EXPECT_LE(hi, 1.f + 1e-6f) << static_cast<int>(e);
    }
  }
}

}  // namespace
