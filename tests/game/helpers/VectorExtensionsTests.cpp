/*
 * Checks the value helpers for vectors and colours, which return a new value and need no scene.
 * Most tests compare against results worked out by hand; the random ones seed the engine's shared
 * generator first, so their outcome repeats from run to run.
 */
#include "game/helpers/ColorExtensions.h"
#include "game/helpers/VectorExtensions.h"

#include "engine/core/Random.h"

#include <gtest/gtest.h>

using engine::Color;
using engine::Vector2;
using engine::Vector3;
using Korvel::Helpers::ColorExtensions;
using Korvel::Helpers::VectorExtensions;

TEST(VectorExtensions, SettersReplaceOneComponent) {
  const Vector3 v(1, 2, 3);
  EXPECT_EQ(VectorExtensions::SetX(v, 9), Vector3(9, 2, 3));
  EXPECT_EQ(VectorExtensions::SetY(v, 9), Vector3(1, 9, 3));
  EXPECT_EQ(VectorExtensions::SetZ(v, 9), Vector3(1, 2, 9));
  const Vector2 w(1, 2);
  EXPECT_EQ(VectorExtensions::SetX(w, 9), Vector2(9, 2));
  EXPECT_EQ(VectorExtensions::SetY(w, 9), Vector2(1, 9));
}

TEST(VectorExtensions, GroundPlaneConversions) {
  EXPECT_EQ(VectorExtensions::Vector3XZ(Vector2(4, -7)), Vector3(4, 0, -7));
  // Only x and z count: 3 - 0 = 3 and 0 - 4 = -4, with z landing in the second component. The
  // squared length is then 9 + 16 = 25.
  EXPECT_EQ(VectorExtensions::Difference2D(Vector3(3, 9, 0), Vector3(0, -5, 4)), Vector2(3, -4));
  // Squared, and the height is ignored.
  EXPECT_FLOAT_EQ(VectorExtensions::Distance2D(Vector3(3, 9, 0), Vector3(0, -5, 4)), 25.f);
  // Points 100 apart in height alone are at distance zero.
  EXPECT_FLOAT_EQ(VectorExtensions::Distance2D(Vector3(1, 0, 1), Vector3(1, 100, 1)), 0.f);
}

TEST(VectorExtensions, InBoundAreaIncludesTheFaces) {
  const Vector3 half(1, 2, 3);
  struct Row {
    Vector3 p;
    bool inside;
  };
  // The second argument holds half sizes around zero, so the box spans -1 to 1, -2 to 2 and -3 to
  // 3. A value exactly on a face or corner is inside; 0.001 beyond it is outside.
  for (const Row& r : std::initializer_list<Row>{
           {{0, 0, 0}, true},
           {{1, 0, 0}, true},
           {{0, -2, 0}, true},
           {{0, 0, 3}, true},
           {{-1, 2, -3}, true},
           {{1.001f, 0, 0}, false},
           {{0, -2.001f, 0}, false},
           {{0, 0, 3.001f}, false},
           {{-5, 0, 0}, false},
       }) {
    EXPECT_EQ(VectorExtensions::IsInBoundArea(r.p, half), r.inside) << r.p.x << "," << r.p.y << "," << r.p.z;
  }
}

TEST(VectorExtensions, IsBiggerComparesDistanceFromOriginStrictly) {
  // An origin away from zero tells distance from the origin apart from plain vector length. In the
  // last row, 0 lies 10 away and 1 lies 9 away, so the first is bigger although its own length is
  // zero.
  const Vector3 origin(10, 0, 0);
  struct Row {
    Vector3 self, comparedTo;
    bool bigger;
  };
  for (const Row& r : std::initializer_list<Row>{
           {{13, 0, 0}, {12, 0, 0}, true},
           {{12, 0, 0}, {13, 0, 0}, false},
           {{13, 0, 0}, {10, 3, 0}, false},  // equally far
           {{10, 0, -4}, {13, 0, 0}, true},
           {{0, 0, 0}, {1, 0, 0}, true},     // farther from the origin, though closer to zero
       }) {
    EXPECT_EQ(VectorExtensions::IsBigger(r.self, origin, r.comparedTo), r.bigger);
  }
}

TEST(VectorExtensions, RandomBetweenDrawsXThenYThenZ) {
  engine::Random::InitState(1234);
  const float r1 = engine::Random::value();
  const float r2 = engine::Random::value();
  const float r3 = engine::Random::value();
  const float next = engine::Random::value();

  // Seeding again replays the same sequence, so each component can be matched to its own draw.
  // Changing the draw order would swap r1, r2 and r3 and fail here.
  engine::Random::InitState(1234);
  const Vector3 p = VectorExtensions::GetRandomBetween(Vector3(0, 10, 4), Vector3(1, 20, -4));
  EXPECT_FLOAT_EQ(p.x, r1);
  EXPECT_FLOAT_EQ(p.y, 10 + 10 * r2);
  // The second corner may be the lower one: the span is -4 - 4 = -8, so z runs down from 4 as the
  // draw grows.
  EXPECT_FLOAT_EQ(p.z, 4 - 8 * r3);
  EXPECT_EQ(engine::Random::value(), next) << "exactly three values are drawn";
}

TEST(VectorExtensions, RandomBetweenStaysInTheBox) {
  engine::Random::InitState(99);
  // The corners agree on y and are reversed on z. The helper has to return exactly 5 for y and
  // still stay between -2 and 2 for z.
  const Vector3 a(-1, 5, 2), b(3, 5, -2);
  for (int i = 0; i < 200; ++i) {
    const Vector3 p = VectorExtensions::GetRandomBetween(a, b);
    EXPECT_TRUE(p.x >= -1 && p.x <= 3 && p.y == 5 && p.z >= -2 && p.z <= 2) << p.x << "," << p.y << "," << p.z;
  }
}

TEST(ColorExtensions, SettersReplaceOneChannel) {
  const Color c(0.1f, 0.2f, 0.3f, 0.4f);
  EXPECT_EQ(ColorExtensions::SetR(c, 1), Color(1, 0.2f, 0.3f, 0.4f));
  EXPECT_EQ(ColorExtensions::SetG(c, 1), Color(0.1f, 1, 0.3f, 0.4f));
  EXPECT_EQ(ColorExtensions::SetB(c, 1), Color(0.1f, 0.2f, 1, 0.4f));
  EXPECT_EQ(ColorExtensions::SetA(c, 1), Color(0.1f, 0.2f, 0.3f, 1));
  // The new colour's alpha of 1 is dropped and the original 0.4 stays.
  EXPECT_EQ(ColorExtensions::ChangeColorExceptA(c, Color(0.7f, 0.8f, 0.9f, 1)), Color(0.7f, 0.8f, 0.9f, 0.4f));
}
