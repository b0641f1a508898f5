#pragma once
// Yes/no overlap of two collider primitives placed in the world, computed exactly. Triggers only need to
// know whether they touch something; Bullet's GJK and EPA work out a penetration depth they never use, and
// round box corners by their margin on the way.
//
// Shapes are closed sets: touching (zero distance) counts as overlapping.
#include "engine/math/Math.h"
#include "engine/physics/Collider.h"

#include <algorithm>
#include <limits>

namespace engine::detail {

// A collider's primitive where it stands: its centre and its own axes in world space.
struct PlacedShape {
  ColliderShape::Kind kind = ColliderShape::Kind::Box;
  Vector3 center{0, 0, 0};
  glm::mat3 axes{1.f};            // columns: the shape's x, y and z in world space, orthonormal
  Vector3 halfExtents{0, 0, 0};   // box
  float radius = 0;               // sphere and capsule
  float halfSegment = 0;          // capsule: half the length of the segment its caps are centred on
  int axis = 1;                   // capsule: which of `axes` the segment runs along
};

// Places `shape` with its centre at `center` and its axes `axes` (the shape's offset is already applied).
// Sizes below `minExtent` are raised to it, like the physics world's own shapes.
PlacedShape Place(const ColliderShape& shape, const Vector3& center, const glm::mat3& axes, float minExtent);

// A world box around the shape: the smallest, widened by a hair so that rounding never leaves out a touch.
void WorldBounds(const PlacedShape& shape, Vector3& lo, Vector3& hi);

// How far from its centre the shape placed with `minExtent` can reach along any world axis, whatever its
// rotation: its world box (WorldBounds) lies within this distance of the centre, bar the box's slack for
// the centre's own size. A shape with a size that is not finite reaches no finite distance. Inline, and
// without a square root: it is asked of every trigger nobody hears, at every step.
inline float Reach(const ColliderShape& shape, float minExtent) {
  switch (shape.kind) {
    // A turned box's half width along an axis is a row of its rotation dotted with its half extents, which
    // their sum bounds.
    case ColliderShape::Kind::Box: {
      const Vector3 e = glm::max(shape.halfExtents, Vector3(minExtent));
      return e.x + e.y + e.z;
    }
    case ColliderShape::Kind::Sphere: return std::max(shape.radius, minExtent);
    case ColliderShape::Kind::Capsule: return std::max(shape.halfHeight, std::max(shape.radius, minExtent));
  }
  return std::numeric_limits<float>::infinity();
}

// True when the two shapes share at least one point.
bool ShapesOverlap(const PlacedShape& a, const PlacedShape& b);

}  // namespace engine::detail
