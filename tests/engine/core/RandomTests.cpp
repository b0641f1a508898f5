/*
 * Draws many numbers from generators with fixed seeds, so each run sees the same sequence, and
 * checks their ranges, ends and repeatability.
 */
#include "engine/core/Random.h"

#include <gtest/gtest.h>

#include <set>

using namespace engine;

namespace {

TEST(Random, IntegersAreHalfOpenAndCoverTheRange) {
  RandomGenerator g(7);
  std::set<int> seen;
  for (int i = 0; i < 5000; ++i) {
    const int v = g.Range(-2, 3);
    ASSERT_GE(v, -2);
    ASSERT_LT(v, 3);
    seen.insert(v);
  }
  // The minimum is included and the maximum is not: -2, -1, 0, 1 and 2 are five values.
  EXPECT_EQ(seen.size(), 5u);
  EXPECT_EQ(g.Range(4, 4), 4) << "an empty range gives its minimum";
}

TEST(Random, FloatsAreClosedAndReachBothEnds) {
  RandomGenerator g(9);
  // Each starts at the opposite end, so the first draws replace them.
  float lo = 1, hi = 0;
  for (int i = 0; i < 200000; ++i) {
    const float v = g.Value();
    ASSERT_GE(v, 0.f);
    ASSERT_LE(v, 1.f);
    lo = std::min(lo, v);
    hi = std::max(hi, v);
  }
  EXPECT_LT(lo, 1e-3f);
  EXPECT_GT(hi, 1 - 1e-3f);
  EXPECT_FLOAT_EQ(g.Range(2.f, 2.f), 2.f);
}

TEST(Random, UnitShapesStayInside) {
  RandomGenerator g(3);
  for (int i = 0; i < 1000; ++i) {
    // The small allowance covers float rounding in the length.
    EXPECT_LE(glm::length(g.InsideUnitCircle()), 1.f + 1e-6f);
    EXPECT_LE(glm::length(g.InsideUnitSphere()), 1.f + 1e-6f);
    EXPECT_NEAR(glm::length(g.OnUnitSphere()), 1.f, 1e-5f);
  }
}

TEST(Random, SameSeedSameDraws) {
  RandomGenerator a(42), b(42);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(a.NextU64(), b.NextU64());
}

}  // namespace
