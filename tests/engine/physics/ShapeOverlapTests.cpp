/*
 * Tests the exact overlap and bounds functions for spheres, boxes and capsules, first on bare
 * shapes and then through the physics world. The helpers at the top build PlacedShape values in
 * world space, which the overlap table feeds to ShapesOverlap in both orders. The trigger cases
 * rebuild some of the same geometry from colliders and count Enter and Stay callbacks, so scale,
 * offset, rotation and compound children are covered too. The last part samples points on each
 * shape and compares them with WorldBounds. Many cases come in pairs, one just inside contact and
 * one just outside, so small changes to their numbers can flip the result.
 */
#include "PhysicsTestSupport.h"
#include "engine/physics/ShapeOverlap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <ostream>
#include <random>
#include <vector>

using namespace engine;
using namespace physics_test;
using detail::PlacedShape;
using testing_support::TestWorld;

namespace {

// About 1.414: how far a box of half size 1 reaches along an axis when it is turned by 45 degrees.
const float kR2 = std::sqrt(2.f);

// The columns of the matrix are the shape's own axes in world space, so axes * local turns a local
// point and axes[i] is local axis i.
glm::mat3 Axes(const Vector3& eulerDegrees) { return glm::mat3_cast(Euler(eulerDegrees)); }

PlacedShape SphereAt(Vector3 c, float r) {
  PlacedShape s;
  s.kind = detail::ColliderShape::Kind::Sphere;
  s.center = c;
  s.radius = r;
  return s;
}

// Takes half extents, unlike the Box helper for colliders, which takes the full size: half {1, 1,
// 1} here matches size {2, 2, 2} there.
PlacedShape BoxAt(Vector3 c, Vector3 half, Vector3 euler = {}) {
  PlacedShape s;
  s.kind = detail::ColliderShape::Kind::Box;
  s.center = c;
  s.halfExtents = half;
  s.axes = Axes(euler);
  return s;
}

PlacedShape CapsuleAt(Vector3 c, float r, float halfSegment, int axis, Vector3 euler = {}) {
  PlacedShape s;
  s.kind = detail::ColliderShape::Kind::Capsule;
  s.center = c;
  s.radius = r;
  s.halfSegment = halfSegment;
  s.axis = axis;
  s.axes = Axes(euler);
  return s;
}

struct OverlapCase {
  const char* name;
  PlacedShape a;
  PlacedShape b;
  // Touching counts as overlap: two spheres of radius 0.5 with centres 1 apart are expected to be
  // true.
  bool overlap;
};

void PrintTo(const OverlapCase& c, std::ostream* os) { *os << c.name; }

class ShapeOverlaps : public ::testing::TestWithParam<OverlapCase> {};

// Each pair is tried both ways round, so a mixed pair such as sphere and box must give one answer
// whichever shape comes first.
TEST_P(ShapeOverlaps, AreExactInBothOrders) {
  const OverlapCase& c = GetParam();
  EXPECT_EQ(detail::ShapesOverlap(c.a, c.b), c.overlap);
  EXPECT_EQ(detail::ShapesOverlap(c.b, c.a), c.overlap);
}

const Vector3 kHalf1{1, 1, 1};
// Two unit-half boxes whose edges cross at right angles (one turned about z, one about y): only the cross
// product of those edges can separate them.
const Vector3 kTurnZ{0, 0, 45};
const Vector3 kTurnY{0, 45, 0};
// Each box reaches sqrt(2) along x with an edge, one edge running along z and the other along y,
// so they meet at a centre distance of 2 * 1.414 = 2.828. The cases sit at 2.808 and 2.878.
const float kEdgeToEdge = 2 * kR2;

INSTANTIATE_TEST_SUITE_P(
    Primitives, ShapeOverlaps,
    ::testing::Values(
        OverlapCase{"SpheresTouching", SphereAt({0, 0, 0}, 0.5f), SphereAt({1, 0, 0}, 0.5f), true},
        OverlapCase{"SpheresApart", SphereAt({0, 0, 0}, 0.5f), SphereAt({1.01f, 0, 0}, 0.5f), false},
        OverlapCase{"SphereInsideSphere", SphereAt({0, 0, 0}, 2.f), SphereAt({0.5f, 0, 0}, 0.1f), true},
        OverlapCase{"SphereTouchingBoxFace", SphereAt({1.5f, 0, 0}, 0.5f), BoxAt({}, kHalf1), true},
        OverlapCase{"SphereOffBoxFace", SphereAt({1.52f, 0, 0}, 0.5f), BoxAt({}, kHalf1), false},
        // 0.485 from the corner: a box rounded by a collision margin would miss it.
        OverlapCase{"SphereAtSharpBoxCorner", SphereAt({1.28f, 1.28f, 1.28f}, 0.5f), BoxAt({}, kHalf1), true},
        OverlapCase{"SphereOffBoxCorner", SphereAt({1.3f, 1.3f, 1.3f}, 0.5f), BoxAt({}, kHalf1), false},
        OverlapCase{"SphereInsideBox", SphereAt({0.2f, 0, 0}, 0.1f), BoxAt({}, kHalf1), true},
        OverlapCase{"SphereAtRotatedBoxEdge", SphereAt({1.9f, 0, 0}, 0.5f), BoxAt({}, kHalf1, kTurnZ), true},
        OverlapCase{"SphereOffRotatedBoxEdge", SphereAt({1.95f, 0, 0}, 0.5f), BoxAt({}, kHalf1, kTurnZ), false},
        OverlapCase{"SphereAtCapsuleCap", SphereAt({0.7f, 1.7f, 0}, 0.5f), CapsuleAt({}, 0.5f, 1, 1), true},
        OverlapCase{"SphereOffCapsuleCap", SphereAt({0.72f, 1.72f, 0}, 0.5f), CapsuleAt({}, 0.5f, 1, 1), false},
        OverlapCase{"SphereBesideCapsuleSide", SphereAt({0.99f, -0.8f, 0}, 0.5f), CapsuleAt({}, 0.5f, 1, 1), true},
        OverlapCase{"BoxesTouchingFaces", BoxAt({}, kHalf1), BoxAt({2, 0, 0}, kHalf1), true},
        OverlapCase{"BoxesApart", BoxAt({}, kHalf1), BoxAt({2.01f, 0, 0}, kHalf1), false},
        OverlapCase{"BoxInsideBox", BoxAt({}, {3, 3, 3}), BoxAt({0.5f, 0, 0}, {0.1f, 0.1f, 0.1f}, kTurnY), true},
        OverlapCase{"RotatedBoxCornerInFace", BoxAt({}, kHalf1), BoxAt({1 + kR2 - 0.01f, 0, 0}, kHalf1, kTurnZ), true},
        OverlapCase{"RotatedBoxCornerOffFace", BoxAt({}, kHalf1), BoxAt({1 + kR2 + 0.02f, 0, 0}, kHalf1, kTurnZ), false},
        OverlapCase{"CrossedEdgesTouching", BoxAt({}, kHalf1, kTurnZ), BoxAt({kEdgeToEdge - 0.02f, 0, 0}, kHalf1, kTurnY), true},
        OverlapCase{"CrossedEdgesApart", BoxAt({}, kHalf1, kTurnZ), BoxAt({kEdgeToEdge + 0.05f, 0, 0}, kHalf1, kTurnY), false},
        OverlapCase{"CapsuleEndTouchingBoxTop", CapsuleAt({0, 2.5f, 0}, 0.5f, 1, 1), BoxAt({}, kHalf1), true},
        OverlapCase{"CapsuleEndAboveBoxTop", CapsuleAt({0, 2.6f, 0}, 0.5f, 1, 1), BoxAt({}, kHalf1), false},
        OverlapCase{"CapsuleAlongBoxEdge", CapsuleAt({1.3f, 1.3f, 0}, 0.5f, 3, 2), BoxAt({}, kHalf1), true},
        OverlapCase{"CapsuleOffBoxEdge", CapsuleAt({1.4f, 1.4f, 0}, 0.5f, 3, 2), BoxAt({}, kHalf1), false},
        // Skewed over a rotated box: the nearest point lies inside the segment, not at an end.
        OverlapCase{"SkewedCapsuleOverRotatedBox", CapsuleAt({0, 1.4f, 0}, 0.45f, 3, 0, {0, 45, 0}), BoxAt({}, kHalf1, {0, 10, 0}), true},
        OverlapCase{"SkewedCapsuleAboveRotatedBox", CapsuleAt({0, 1.4f, 0}, 0.35f, 3, 0, {0, 45, 0}), BoxAt({}, kHalf1, {0, 10, 0}), false},
        OverlapCase{"CapsuleThroughBox", CapsuleAt({0, 0, 0}, 0.1f, 5, 0, {0, 0, 30}), BoxAt({}, kHalf1), true},
        OverlapCase{"CapsulesSideBySideTouching", CapsuleAt({}, 0.5f, 1, 1), CapsuleAt({1, 0, 0}, 0.5f, 1, 1), true},
        OverlapCase{"CapsulesSideBySideApart", CapsuleAt({}, 0.5f, 1, 1), CapsuleAt({1.01f, 0, 0}, 0.5f, 1, 1), false},
        OverlapCase{"CapsuleEndsTouching", CapsuleAt({}, 0.5f, 1, 1), CapsuleAt({0, 3, 0}, 0.5f, 1, 1), true},
        OverlapCase{"CapsuleEndsApart", CapsuleAt({}, 0.5f, 1, 1), CapsuleAt({0, 3.01f, 0}, 0.5f, 1, 1), false},
        OverlapCase{"CapsulesCrossedTouching", CapsuleAt({}, 0.5f, 2, 0), CapsuleAt({0, 1, 0}, 0.5f, 2, 2), true},
        OverlapCase{"CapsulesCrossedApart", CapsuleAt({}, 0.5f, 2, 0), CapsuleAt({0, 1.01f, 0}, 0.5f, 2, 2), false},
        OverlapCase{"CapsuleLyingOnOtherCap", CapsuleAt({0.5f, 1.79f, 0}, 0.3f, 1, 1, {0, 0, 90}), CapsuleAt({}, 0.5f, 1, 1), true},
        OverlapCase{"CapsuleAboveOtherCap", CapsuleAt({0.5f, 1.81f, 0}, 0.3f, 1, 1, {0, 0, 90}), CapsuleAt({}, 0.5f, 1, 1), false}),
    [](const ::testing::TestParamInfo<OverlapCase>& p) { return std::string(p.param.name); });

// Through the physics world: a trigger sees exactly what the primitive tests see, with the collider's
// centre, scale and rotation, and on a child of a body's compound.
struct WorldCase {
  const char* name;
  // Gets two bare objects at the origin and gives them place, colliders and body; by then the zone
  // already has its recorder.
  std::function<void(SceneObject& zone, SceneObject& mover)> build;
  bool enters;
};

void PrintTo(const WorldCase& c, std::ostream* os) { *os << c.name; }

class TriggerOverlaps : public ::testing::TestWithParam<WorldCase> {};

// Only the zone records, so the log holds its side of the pair alone.
TEST_P(TriggerOverlaps, FollowTheExactShapes) {
  const WorldCase& c = GetParam();
  TriggerLog log;
  TestWorld tw;
  Scene& scene = tw.EmptyScene();
  auto& zone = Spawn(scene, "zone");
  auto& mover = Spawn(scene, "mover");
  Record(zone, log);
  c.build(zone, mover);
  // Two steps have to give exactly one Enter and one Stay when the shapes overlap: the contact
  // must last, and Enter must not repeat. A miss gives neither.
  Steps(tw, 2);
  EXPECT_EQ(log.Count("zone.Enter(mover)"), c.enters ? 1u : 0u);
  EXPECT_EQ(log.Count("zone.Stay(mover)"), c.enters ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Triggers, TriggerOverlaps,
    ::testing::Values(
        WorldCase{"SphereAtSharpCornerOfBody",
                  [](SceneObject& zone, SceneObject& mover) {
                    // The box's corner is at (1, 1, 1), so the distance is 0.28 * sqrt(3) = 0.485,
                    // inside the radius of 0.5. A test on bounding boxes alone would also accept
                    // the next case, at 0.3 * sqrt(3) = 0.52.
                    zone.transform().SetPosition({1.28f, 1.28f, 1.28f});
                    Sphere(zone, 0.5f, true);
                    Body(mover, true);
                    Box(mover, {2, 2, 2});
                  },
                  true},
        WorldCase{"SphereOffCornerOfBody",
                  [](SceneObject& zone, SceneObject& mover) {
                    zone.transform().SetPosition({1.3f, 1.3f, 1.3f});
                    Sphere(zone, 0.5f, true);
                    Body(mover, true);
                    Box(mover, {2, 2, 2});
                  },
                  false},
        // The box's centre and scale put its face at x = 0.5 + 2 * 0.75 = 2.
        WorldCase{"ScaledOffsetBoxTouchesSphere",
                  [](SceneObject& zone, SceneObject& mover) {
                    zone.transform().SetLocalScale({2, 1, 1});
                    Box(zone, {1.5f, 1, 1}, true).center = {0.25f, 0, 0};
                    // The sphere's near side is at 2.4 - 0.45 = 1.95, just past the face at 2; in
                    // the next case it is at 2.05 and stays clear.
                    mover.transform().SetPosition({2.4f, 0, 0});
                    Body(mover, true);
                    Sphere(mover, 0.45f);
                  },
                  true},
        WorldCase{"ScaledOffsetBoxMissesSphere",
                  [](SceneObject& zone, SceneObject& mover) {
                    zone.transform().SetLocalScale({2, 1, 1});
                    Box(zone, {1.5f, 1, 1}, true).center = {0.25f, 0, 0};
                    mover.transform().SetPosition({2.5f, 0, 0});
                    Body(mover, true);
                    Sphere(mover, 0.45f);
                  },
                  false},
        // A rotated trigger box: its edge reaches x = sqrt(2) only because it is turned.
        WorldCase{"RotatedTriggerEdgeReachesCapsule",
                  [](SceneObject& zone, SceneObject& mover) {
                    zone.transform().SetEulerAngles({0, 0, 45});
                    Box(zone, {2, 2, 2}, true);
                    // The capsule's near side is at 1.8 - 0.45 = 1.35, between the turned box's
                    // edge at 1.414 and the face at 1 of the same box unturned, so the rotation
                    // alone decides the result.
                    mover.transform().SetPosition({1.8f, 0, 0});
                    Body(mover, true);
                    auto& cap = mover.AddComponent<CapsuleCollider>();
                    cap.radius = 0.45f;
                    cap.height = 3;
                    // Lies along z, parallel to the turned edge. Along x its length of 3 would
                    // reach back to 0.3 and touch the unturned box as well.
                    cap.direction = 2;
                  },
                  true},
        WorldCase{"UnrotatedTriggerMissesCapsule",
                  [](SceneObject& zone, SceneObject& mover) {
                    Box(zone, {2, 2, 2}, true);
                    mover.transform().SetPosition({1.8f, 0, 0});
                    Body(mover, true);
                    auto& cap = mover.AddComponent<CapsuleCollider>();
                    cap.radius = 0.45f;
                    cap.height = 3;
                    cap.direction = 2;
                  },
                  false},
        // Only the body's second, offset child reaches the trigger.
        WorldCase{"OffsetChildOfBodyReachesTrigger",
                  [](SceneObject& zone, SceneObject& mover) {
                    // The trigger's lowest point is y = 2.5. The first box ends at 0.5, while the
                    // offset one spans 1.7 to 2.7 once the body is turned.
                    zone.transform().SetPosition({0, 3, 0});
                    Sphere(zone, 0.5f, true);
                    mover.transform().SetEulerAngles({0, 0, 90});  // its local +x points to world +y
                    Body(mover, true);
                    Box(mover, {1, 1, 1});
                    Box(mover, {1, 1, 1}).center = {2.2f, 0, 0};
                  },
                  true},
        WorldCase{"OffsetChildOfBodyTurnedAway",
                  [](SceneObject& zone, SceneObject& mover) {
                    zone.transform().SetPosition({0, 3, 0});
                    Sphere(zone, 0.5f, true);
                    // The opposite turn sends the offset box down to y = -2.7, so neither box
                    // comes near the zone.
                    mover.transform().SetEulerAngles({0, 0, -90});
                    Body(mover, true);
                    Box(mover, {1, 1, 1});
                    Box(mover, {1, 1, 1}).center = {2.2f, 0, 0};
                  },
                  false}),
    [](const ::testing::TestParamInfo<WorldCase>& p) { return std::string(p.param.name); });

// A shape's world box holds every point of its surface, even far from the origin and turned, and is no
// bigger than the shape needs (its extreme points sit on the box's faces, to a hair).
struct BoundsCase {
  const char* name;
  PlacedShape shape;
};

void PrintTo(const BoundsCase& c, std::ostream* os) { *os << c.name; }

// Points on the surface: every box corner and random face points; for a sphere or a capsule random points
// and the six extreme ones of each cap (the sphere's own two caps are the same sphere).
std::vector<Vector3> SurfacePoints(const PlacedShape& s, std::mt19937& rng) {
  std::uniform_real_distribution<float> unit(-1.f, 1.f);
  std::vector<Vector3> out;
  // Draws from the cube and keeps only what falls inside the unit ball, since scaling cube points
  // directly would crowd directions toward its corners. Very short vectors are rejected too, which
  // keeps the division away from zero.
  auto direction = [&] {
    for (;;) {
      const Vector3 d(unit(rng), unit(rng), unit(rng));
      const float len = glm::length(d);
      if (len > 0.1f && len <= 1.f) return d / len;
    }
  };
  switch (s.kind) {
    case detail::ColliderShape::Kind::Box: {
      auto at = [&s](const Vector3& local) { return s.center + s.axes * local; };
      // The three low bits pick the sign for x, y and z: corner 5 is binary 101, so +x, -y, +z.
      for (int corner = 0; corner < 8; ++corner)
        out.push_back(at({corner & 1 ? s.halfExtents.x : -s.halfExtents.x,
                          corner & 2 ? s.halfExtents.y : -s.halfExtents.y,
                          corner & 4 ? s.halfExtents.z : -s.halfExtents.z}));
      for (int k = 0; k < 300; ++k) {
        Vector3 local(unit(rng) * s.halfExtents.x, unit(rng) * s.halfExtents.y, unit(rng) * s.halfExtents.z);
        // Pushes a random inside point onto a face: k % 3 picks the axis and (k / 3) % 2 the side,
        // so k = 4 lands on the +y face. Over 300 rounds each of the six faces gets 50 points.
        const int face = k % 3;
        local[face] = (k / 3) % 2 ? s.halfExtents[face] : -s.halfExtents[face];
        out.push_back(at(local));
      }
      break;
    }
    default: {
      const bool capsule = s.kind == detail::ColliderShape::Kind::Capsule;
      // From the centre to a cap's middle, along the turned axis. It is zero for a sphere, so both
      // ends below fall on its centre.
      const Vector3 half = capsule ? s.axes[s.axis] * s.halfSegment : Vector3(0.f);
      for (const Vector3& end : {s.center - half, s.center + half}) {
        // These six points follow the world axes, not the shape's own, because that is where a
        // round cap touches its world box.
        for (int i = 0; i < 3; ++i)
          for (float sign : {-1.f, 1.f}) {
            Vector3 d(0.f);
            d[i] = sign;
            out.push_back(end + d * s.radius);
          }
        for (int k = 0; k < 150; ++k) out.push_back(end + direction() * s.radius);
      }
      // The side of a capsule: any point along the segment, a radius out.
      for (int k = 0; capsule && k < 150; ++k) out.push_back(s.center + half * unit(rng) + direction() * s.radius);
      break;
    }
  }
  return out;
}

class WorldBoundsOf : public ::testing::TestWithParam<BoundsCase> {};

// Checks both directions: no sampled point may stick out of the box, and the box may exceed the
// sampled extremes only by a small tolerance. The second check works because box corners and the
// caps' extreme points are in the sample; random points alone would fall short of the faces.
TEST_P(WorldBoundsOf, HoldTheWholeShapeAndNoMore) {
  const PlacedShape& shape = GetParam().shape;
  Vector3 lo;
  Vector3 hi;
  detail::WorldBounds(shape, lo, hi);
  // A fixed seed repeats the same points on each run, so a failure can be reproduced.
  std::mt19937 rng(99u);
  const std::vector<Vector3> points = SurfacePoints(shape, rng);
  Vector3 least(std::numeric_limits<float>::max());
  // lowest() and not min(), which for float is the smallest positive normal number and would hide
  // extremes below zero.
  Vector3 most(std::numeric_limits<float>::lowest());
  for (const Vector3& p : points) {
    for (int i = 0; i < 3; ++i) {
      // No tolerance on this side: the bounds must cover the rounded points as well, even at
      // coordinates around 1000.
      EXPECT_LE(lo[i], p[i]) << "axis " << i << " point " << p.x << ", " << p.y << ", " << p.z;
      EXPECT_GE(hi[i], p[i]) << "axis " << i << " point " << p.x << ", " << p.y << ", " << p.z;
    }
    least = glm::min(least, p);
    most = glm::max(most, p);
  }
  // A hair: a little over float rounding at the shape's distance from the origin.
  const float hair = 1e-4f + glm::length(shape.center) * 1e-4f;
  // Near the origin the allowance is about 0.0001; at kFar, some 1032 units out, it grows to about
  // 0.103.
  for (int i = 0; i < 3; ++i) {
    EXPECT_LE(least[i] - lo[i], hair) << "axis " << i;
    EXPECT_LE(hi[i] - most[i], hair) << "axis " << i;
  }
}

// Turns about all three axes, so that no axis of a shape stays in line with a world axis.
const Vector3 kTilt{20, -35, 70};
// Far enough out for rounding to show: neighbouring floats near 1000 are about 0.00006 apart.
const Vector3 kFar{1000, -250, 40};

// Includes shapes with a zero size: the flat box has no thickness along its local z, and the
// capsule with no segment is in effect a sphere of radius 0.4, bounded by 0.6 and 1.4 on each axis
// whatever its tilt. The capsule along x reaches 1 + 0.3 each way from 0.5, so from -0.8 to 1.8.
// The box turned about y reaches (2 + 0.3) * 0.707 = 1.63 along both x and z.
INSTANTIATE_TEST_SUITE_P(
    Shapes, WorldBoundsOf,
    ::testing::Values(BoundsCase{"Box", BoxAt({0.3f, -0.2f, 0.1f}, {0.5f, 1, 1.5f})},
                      BoundsCase{"RotatedBox", BoxAt({0.3f, -0.2f, 0.1f}, {0.5f, 1, 1.5f}, kTilt)},
                      BoundsCase{"BoxTurnedAboutY", BoxAt({}, {2, 0.1f, 0.3f}, {0, 45, 0})},
                      BoundsCase{"FlatRotatedBox", BoxAt({1, 2, 3}, {1, 1, 0}, kTilt)},
                      BoundsCase{"FarRotatedBox", BoxAt(kFar, {0.5f, 1, 1.5f}, kTilt)},
                      BoundsCase{"Sphere", SphereAt({-0.4f, 0, 0}, 0.5f)},
                      BoundsCase{"FarSphere", SphereAt(kFar, 2.f)},
                      BoundsCase{"CapsuleAlongX", CapsuleAt({0.5f, 0, 0}, 0.3f, 1, 0)},
                      BoundsCase{"CapsuleAlongY", CapsuleAt({0, 0.5f, 0}, 0.3f, 1, 1)},
                      BoundsCase{"CapsuleAlongZ", CapsuleAt({0, 0, 0.5f}, 0.3f, 1, 2)},
                      BoundsCase{"TiltedCapsuleAlongX", CapsuleAt({0.5f, 0, 0}, 0.3f, 1, 0, kTilt)},
                      BoundsCase{"TiltedCapsuleAlongY", CapsuleAt({0, 0.5f, 0}, 0.3f, 1, 1, kTilt)},
                      BoundsCase{"TiltedCapsuleAlongZ", CapsuleAt({0, 0, 0.5f}, 0.3f, 1, 2, kTilt)},
                      BoundsCase{"CapsuleWithNoSegment", CapsuleAt({1, 1, 1}, 0.4f, 0, 1, kTilt)},
                      BoundsCase{"FarTiltedCapsule", CapsuleAt(kFar, 0.3f, 2, 2, kTilt)}),
    [](const ::testing::TestParamInfo<BoundsCase>& p) { return std::string(p.param.name); });

}  // namespace
