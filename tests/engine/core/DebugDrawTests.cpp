/*
 * Checks that debug lines are kept in the order drawn, white unless a colour is given, until
 * cleared.
 */
#include "engine/core/DebugDraw.h"

#include <gtest/gtest.h>

using engine::DebugDraw;
using engine::Vector3;

TEST(DebugDraw, KeepsLinesInOrderUntilCleared) {
  // The list is reached through static calls, so lines left by earlier code must go first.
  DebugDraw::Clear();
  DebugDraw::Line(Vector3(0, 0, 0), Vector3(1, 0, 0));
  DebugDraw::Line(Vector3(0, 1, 0), Vector3(0, 2, 0), engine::Color::Red());
  ASSERT_EQ(DebugDraw::Lines().size(), 2u);
  EXPECT_EQ(DebugDraw::Lines()[0].to, Vector3(1, 0, 0));
  EXPECT_EQ(DebugDraw::Lines()[0].color, engine::Color::White());
  EXPECT_EQ(DebugDraw::Lines()[1].from, Vector3(0, 1, 0));
  EXPECT_EQ(DebugDraw::Lines()[1].color, engine::Color::Red());
  DebugDraw::Clear();
  EXPECT_TRUE(DebugDraw::Lines().empty());
}
