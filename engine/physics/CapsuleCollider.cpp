/*
 * Reduces the capsule's fields to a scaled shape along one local axis, with lengths made
 * non-negative.
 */
#include "engine/physics/CapsuleCollider.h"

#include <algorithm>
#include <cassert>

namespace engine {

CapsuleCollider::CapsuleCollider() : Collider(&radius, 3) {
  // fields() reads the three as one run.
  assert(static_cast<const void*>(&direction) == reinterpret_cast<const char*>(&radius) + 2 * sizeof(float) &&
         "CapsuleCollider's radius, height and direction stand together");
}

detail::ColliderShape CapsuleCollider::ComputeShape(const Vector3& lossyScale) const {
  assert(direction >= 0 && direction <= 2 && "CapsuleCollider::direction is 0 (x), 1 (y) or 2 (z)");
  // With asserts compiled out, the clamp still keeps the axis a valid index into the scale.
  const int axis = std::clamp(direction, 0, 2);
  const Vector3 s = glm::abs(lossyScale);
  detail::ColliderShape shape;
  shape.kind = detail::ColliderShape::Kind::Capsule;
  shape.axis = axis;
  shape.offset = center * lossyScale;
  shape.radius = std::fabs(radius) * std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
  // Never less than the radius: radius 0.5 and height 2 along y at scale (1, 3, 2) give radius 1
  // and half height 3.
  shape.halfHeight = std::max(std::fabs(height) * s[axis] * 0.5f, shape.radius);
  return shape;
}

}  // namespace engine
