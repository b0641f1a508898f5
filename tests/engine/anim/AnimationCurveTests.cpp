/*
 * Checks how a curve built from time-sorted keys is evaluated: smoothly between neighbours, held
 * flat outside the first and last key, and as a step where a tangent is infinite. Keys come from
 * the constructor, from AddKey or from a preset, and each is read back through Evaluate, keys and
 * length. A curve is an ordinary value with no world or frame behind it, so every test builds its
 * own.
 */
#include "engine/anim/AnimationCurve.h"
#include "engine/math/Math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace engine;

namespace {

TEST(AnimationCurve, EvaluatesKeysSegmentsAndClampsOutside) {
  // A flat-ended S from (0, 0) to (1, 1), then a straight rise to (3, 5) with slope 2 on both sides.
  const AnimationCurve curve({{1, 1, 0, 2}, {0, 0, 0, 0}, {3, 5, 2, 0}});
  // A key is time, value, incoming tangent, outgoing tangent. Between 0 and 1 both tangents are 0,
  // so the value is 3t² - 2t³: at 0.25 that is 0.1875 - 0.03125 = 0.15625.
  struct Case {
    float t;
    float expected;
  };
  const Case cases[] = {
      {-5.f, 0.f},  {0.f, 0.f},     {0.25f, 0.15625f}, {0.5f, 0.5f}, {0.75f, 0.84375f}, {1.f, 1.f},
      {2.f, 3.f},   {2.5f, 4.f},    {3.f, 5.f},        {10.f, 5.f},
  };
  for (const Case& c : cases) EXPECT_NEAR(curve.Evaluate(c.t), c.expected, 1e-5f) << "t = " << c.t;
  EXPECT_EQ(curve.keys().front().time, 0.f);  // sorted
  EXPECT_EQ(curve.length(), 3);
}

TEST(AnimationCurve, DegenerateCurves) {
  EXPECT_EQ(AnimationCurve().Evaluate(0.3f), 0.f);
  const AnimationCurve single({{2, 7, 1, 1}});
  for (float t : {-1.f, 2.f, 9.f}) EXPECT_EQ(single.Evaluate(t), 7.f);
  // An infinite tangent makes a step that holds the left key until the right one.
  const float inf = std::numeric_limits<float>::infinity();
  const AnimationCurve step({{0, 1, 0, inf}, {1, 3, inf, 0}});
  EXPECT_EQ(step.Evaluate(0.5f), 1.f);
  EXPECT_EQ(step.Evaluate(0.99f), 1.f);
  EXPECT_EQ(step.Evaluate(1.f), 3.f);
  // NaN is neither before nor after a key, so the lookup must still end on a key's value and not
  // return NaN.
  EXPECT_EQ(step.Evaluate(std::numeric_limits<float>::quiet_NaN()), 1.f);
}

TEST(AnimationCurve, AddKeyKeepsTimeOrder) {
  AnimationCurve curve;
  EXPECT_EQ(curve.AddKey(1.f, 10.f), 0);
  // AddKey returns the index where the key landed, so a key earlier than the existing one gets 0
  // again and pushes that one to 1.
  EXPECT_EQ(curve.AddKey(0.f, 0.f), 0);
  EXPECT_EQ(curve.AddKey(0.5f, 5.f), 1);
  ASSERT_EQ(curve.length(), 3);
  EXPECT_EQ(curve.keys()[0].value, 0.f);
  EXPECT_EQ(curve.keys()[1].value, 5.f);
  EXPECT_EQ(curve.keys()[2].value, 10.f);
  EXPECT_EQ(curve.Evaluate(0.5f), 5.f);
}

TEST(AnimationCurve, PresetsStartAndEndOnTheirPoints) {
  struct Case {
    const char* name;
    AnimationCurve curve;
    float t0, v0, t1, v1;
    float midT, midV;
  };
  const Case cases[] = {
      {"Linear", AnimationCurve::Linear(0, 2, 4, 10), 0, 2, 4, 10, 1, 4},
      {"Constant", AnimationCurve::Constant(0, 1, 3), 0, 3, 1, 3, 0.5f, 3},
      {"EaseOutBack", AnimationCurve::EaseOutBack(), 0, 0, 1, 1, 0.5f, 1.0876975f},
      {"EaseInSine", AnimationCurve::EaseInSine(), 0, 0, 1, 1, 0.5f, 1.f - std::cos(Mathf::PI / 4)},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(c.curve.Evaluate(c.t0), c.v0, 1e-6f) << c.name;
    EXPECT_NEAR(c.curve.Evaluate(c.t1), c.v1, 1e-6f) << c.name;
    // The midpoint tolerance is far wider than the one at the ends, which must be hit almost
    // exactly.
    EXPECT_NEAR(c.curve.Evaluate(c.midT), c.midV, 0.01f) << c.name;
  }
}

TEST(AnimationCurve, EaseOutBackOvershootsThenSettlesOnOne) {
  const AnimationCurve curve = AnimationCurve::EaseOutBack();
  float peak = 0, peakT = 0;
  for (int i = 0; i <= 1000; ++i) {
    const float t = i / 1000.f;
    if (curve.Evaluate(t) > peak) {
      peak = curve.Evaluate(t);
      peakT = t;
    }
  }
  EXPECT_NEAR(peak, 1.1f, 0.005f);
  EXPECT_NEAR(peakT, 0.58f, 0.02f);
  EXPECT_GT(curve.Evaluate(0.9f), 1.f);
  EXPECT_EQ(curve.Evaluate(1.f), 1.f);
  EXPECT_EQ(curve.Evaluate(2.f), 1.f);  // clamped past the end, no further overshoot
}

TEST(AnimationCurve, EaseInSineFollowsOneMinusCosine) {
  const AnimationCurve curve = AnimationCurve::EaseInSine();
  // Starts below any value of the curve so that the first sample passes the order check.
  float last = -1;
  for (int i = 0; i <= 20; ++i) {
    const float t = i / 20.f;
    const float v = curve.Evaluate(t);
    EXPECT_NEAR(v, 1.f - std::cos(t * Mathf::PI / 2), 0.003f) << t;
    EXPECT_GE(v, last) << t;  // never turns back
    last = v;
  }
}

}  // namespace
