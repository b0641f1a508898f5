/*
 * Checks Collider::ClosestPoint and bounds() for boxes, spheres and capsules against exact
 * geometry. Each row of the table places an object, builds a collider on it through a small
 * factory and asks for the nearest point to a query, with the query and the answer both in world
 * space. A separate test reads the world-aligned bounds of a turned box and a stretched capsule.
 */
#include "PhysicsTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace engine;
using namespace physics_test;
using testing_support::TestWorld;

namespace {

// The reach of a 2-unit square's corner from its centre, and the divisor that splits a length
// evenly over two axes.
const float kR2 = std::sqrt(2.f);

struct PointCase {
  const char* name;
  // Called once the object has its pose, rotation and scale, so the collider is made on an object
  // already in place.
  std::function<Collider&(SceneObject&)> make;
  Vector3 position;
  Vector3 eulerDegrees;
  // Boxes scale on each axis, while a sphere takes the largest factor: radius 1 under (1, 3, 1)
  // reaches 3 even along x.
  Vector3 scale;
  Vector3 query;
  // For a query inside or on the surface this is the query itself, not a point pushed out to the
  // surface.
  Vector3 expected;
};
void PrintTo(const PointCase& c, std::ostream* os) { *os << c.name; }


// The centre is in the object's own space and scales with it: a unit box centred at x = 0.5 under
// a scale of 2 spans 0 to 2.
Collider& MakeBox(SceneObject& o, Vector3 size, Vector3 center = {}) {
  auto& c = Box(o, size);
  c.center = center;
  return c;
}

Collider& MakeCapsule(SceneObject& o, float radius, float height, int direction) {
  auto& c = o.AddComponent<CapsuleCollider>();
  c.radius = radius;
  // Measured from tip to tip, caps included: radius 0.5 and height 3 put the top at 1.5 and the
  // cap's centre at 1. A height below twice the radius leaves a plain sphere.
  c.height = height;
  // The long axis: 0 for x, 1 for y, 2 for z.
  c.direction = direction;
  return c;
}

class ClosestPoints : public ::testing::TestWithParam<PointCase> {};

TEST_P(ClosestPoints, AreExact) {
  const PointCase& c = GetParam();
  TestWorld tw;
  Scene& scene = tw.EmptyScene();
  auto& o = Spawn(scene, "o", c.position);
  o.transform().SetEulerAngles(c.eulerDegrees);
  o.transform().SetLocalScale(c.scale);
  Collider& collider = c.make(o);
  const Vector3 got = collider.ClosestPoint(c.query);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(got[i], c.expected[i], 1e-5f) << "axis " << i;
}

const Vector3 kOne{1, 1, 1};
// In the diagonal cap case the query (2, 3) lies at 45 degrees from the cap's centre (0, 1), so
// the answer is 0.5 / kR2 away on both axes. In the last case a y scale of 2 doubles the height to
// 4, so the tip is at 2.
INSTANTIATE_TEST_SUITE_P(
    Shapes, ClosestPoints,
    ::testing::Values(
        PointCase{"BoxFace", [](SceneObject& o) -> Collider& { return MakeBox(o, {2, 2, 2}); }, {}, {}, kOne, {5, 0, 0}, {1, 0, 0}},
        PointCase{"BoxCornerIsSharp", [](SceneObject& o) -> Collider& { return MakeBox(o, {2, 2, 2}); }, {}, {}, kOne, {3, 3, 3}, {1, 1, 1}},
        PointCase{"BoxInsideIsItself", [](SceneObject& o) -> Collider& { return MakeBox(o, {2, 2, 2}); }, {}, {}, kOne, {0.5f, 0.2f, -0.3f}, {0.5f, 0.2f, -0.3f}},
        PointCase{"BoxOnFaceIsItself", [](SceneObject& o) -> Collider& { return MakeBox(o, {2, 2, 2}); }, {}, {}, kOne, {1, 0.5f, 0}, {1, 0.5f, 0}},
        PointCase{"BoxRotatedCorner", [](SceneObject& o) -> Collider& { return MakeBox(o, {2, 2, 2}); }, {}, {0, 45, 0}, kOne, {5, 0, 0}, {kR2, 0, 0}},
        PointCase{"BoxMovedScaledWithCentre", [](SceneObject& o) -> Collider& { return MakeBox(o, {1, 1, 1}, {0.5f, 0, 0}); }, {0, 1, 0}, {}, {2, 1, 1}, {5, 1, 0}, {2, 1, 0}},
        PointCase{"BoxScaledEdge", [](SceneObject& o) -> Collider& { return MakeBox(o, {1, 1, 1}, {0.5f, 0, 0}); }, {}, {}, {2, 1, 1}, {1, 3, 0}, {1, 0.5f, 0}},
        PointCase{"SphereOutside", [](SceneObject& o) -> Collider& { return Sphere(o, 1.f); }, {0, 2, 0}, {}, kOne, {0, 5, 0}, {0, 3, 0}},
        PointCase{"SphereInsideIsItself", [](SceneObject& o) -> Collider& { return Sphere(o, 1.f); }, {0, 2, 0}, {}, kOne, {0, 2.5f, 0.2f}, {0, 2.5f, 0.2f}},
        PointCase{"SphereTakesTheLargestScale", [](SceneObject& o) -> Collider& { return Sphere(o, 1.f); }, {}, {}, {1, 3, 1}, {10, 0, 0}, {3, 0, 0}},
        PointCase{"CapsuleSide", [](SceneObject& o) -> Collider& { return MakeCapsule(o, 0.5f, 3, 1); }, {}, {}, kOne, {2, 0, 0}, {0.5f, 0, 0}},
        PointCase{"CapsuleTop", [](SceneObject& o) -> Collider& { return MakeCapsule(o, 0.5f, 3, 1); }, {}, {}, kOne, {0, 5, 0}, {0, 1.5f, 0}},
        PointCase{"CapsuleCapDiagonal", [](SceneObject& o) -> Collider& { return MakeCapsule(o, 0.5f, 3, 1); }, {}, {}, kOne, {2, 3, 0}, {0.5f / kR2, 1 + 0.5f / kR2, 0}},
        PointCase{"CapsuleInsideIsItself", [](SceneObject& o) -> Collider& { return MakeCapsule(o, 0.5f, 3, 1); }, {}, {}, kOne, {0.1f, 1.2f, 0}, {0.1f, 1.2f, 0}},
        PointCase{"CapsuleAlongX", [](SceneObject& o) -> Collider& { return MakeCapsule(o, 0.5f, 2, 0); }, {}, {}, kOne, {4, 0, 0}, {1, 0, 0}},
        PointCase{"CapsuleAlongXSide", [](SceneObject& o) -> Collider& { return MakeCapsule(o, 0.5f, 2, 0); }, {}, {}, kOne, {0, 0, 3}, {0, 0, 0.5f}},
        PointCase{"CapsuleAlongZRotated", [](SceneObject& o) -> Collider& { return MakeCapsule(o, 0.5f, 4, 2); }, {}, {0, 90, 0}, kOne, {9, 0, 0}, {2, 0, 0}},
        PointCase{"ShortCapsuleIsASphere", [](SceneObject& o) -> Collider& { return MakeCapsule(o, 1.f, 1, 1); }, {}, {}, kOne, {0, 5, 0}, {0, 1, 0}},
        PointCase{"CapsuleHeightScales", [](SceneObject& o) -> Collider& { return MakeCapsule(o, 0.5f, 2, 1); }, {}, {}, {1, 2, 1}, {0, 9, 0}, {0, 2, 0}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(ColliderBounds, EncloseTheRotatedAndScaledShape) {
  TestWorld tw;
  Scene& scene = tw.EmptyScene();
  auto& box = Spawn(scene, "box", {1, 2, 3});
  box.transform().SetEulerAngles({0, 45, 0});
  const Bounds b = Box(box, {2, 2, 2}).bounds();
  EXPECT_NEAR(b.center.x, 1.f, 1e-5f);
  // Extents are half sizes. Turned 45 degrees about y, a half width of 1 reaches cos 45 + sin 45 =
  // kR2 along x and z, while y keeps its 1.
  EXPECT_NEAR(b.extents.x, kR2, 1e-5f);
  EXPECT_NEAR(b.extents.y, 1.f, 1e-5f);
  EXPECT_NEAR(b.extents.z, kR2, 1e-5f);
  auto& capsule = Spawn(scene, "capsule");
  capsule.transform().SetLocalScale({1, 2, 1});
  const Bounds c = MakeCapsule(capsule, 0.5f, 2, 1).bounds();
  // Height 2 stretched by 2 gives a half height of 2; the radius stays 0.5 because only y is
  // scaled.
  EXPECT_NEAR(c.extents.y, 2.f, 1e-5f);
  EXPECT_NEAR(c.extents.x, 0.5f, 1e-5f);
}

}  // namespace
