/*
 * Checks the lines that DrawCube leaves in the shared DebugDraw list, whatever their order or
 * direction. Each line end is matched to a numbered corner of the expected box, and the two
 * numbers then tell whether the line is a real edge and whether it was already drawn.
 */
#include "game/helpers/GizmosExtensions.h"

#include "engine/core/DebugDraw.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

using engine::DebugDraw;
using engine::Quaternion;
using engine::Vector3;
using Korvel::Helpers::GizmosExtensions;

namespace {

bool Near(Vector3 a, Vector3 b) { return glm::length(a - b) < 1e-4f; }

// Corner (i, j, k) of the box, each sign taken from one bit.
Vector3 Corner(Vector3 pos, Vector3 scale, Quaternion rot, int bits) {
  const float sx = (bits & 1) ? 0.5f : -0.5f;
  const float sy = (bits & 2) ? 0.5f : -0.5f;
  const float sz = (bits & 4) ? 0.5f : -0.5f;
  return pos + sx * (rot * Vector3(scale.x, 0, 0)) + sy * (rot * Vector3(0, scale.y, 0)) +
         sz * (rot * Vector3(0, 0, scale.z));
}

// Returns 0 to 7, or -1 when the point is no corner of the box.
int CornerIndex(Vector3 p, Vector3 pos, Vector3 scale, Quaternion rot) {
  for (int bits = 0; bits < 8; ++bits) {
    if (Near(p, Corner(pos, scale, rot, bits))) return bits;
  }
  return -1;
}

}  // namespace

TEST(GizmosExtensions, DrawCubeRecordsTheTwelveEdgesOfTheTurnedBox) {
  const Vector3 pos(1, 2, 3);
  const Vector3 scale(2, 4, 6);
  for (const Quaternion rot : {engine::Identity(), engine::Euler(0, 90, 0), engine::Euler(30, 45, 10)}) {
    // The list is static, so lines left from the previous rotation would spoil the count.
    DebugDraw::Clear();
    GizmosExtensions::DrawCube(pos, scale, rot);
    const auto& lines = DebugDraw::Lines();
    ASSERT_EQ(lines.size(), 12u);

    std::array<std::array<bool, 8>, 8> seen{};
    for (const engine::DebugLine& line : lines) {
      const int a = CornerIndex(line.from, pos, scale, rot);
      const int b = CornerIndex(line.to, pos, scale, rot);
      ASSERT_GE(a, 0) << "line starts off a corner";
      ASSERT_GE(b, 0) << "line ends off a corner";
      // Corners 1 and 5 give 4, an edge along the box's z axis; 0 and 3 give 3, a face diagonal.
      const int differing = a ^ b;
      // An edge joins two corners that differ in exactly one sign.
      EXPECT_TRUE(differing == 1 || differing == 2 || differing == 4) << a << " to " << b;
      EXPECT_FALSE(seen[a][b] || seen[b][a]) << "edge drawn twice";
      seen[a][b] = true;
      EXPECT_EQ(line.color, engine::Color::White());
    }
  }
}
