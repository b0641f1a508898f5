/*
 * Builds a sphere's shape from its fields and the world scale; the offset keeps the scale's signs,
 * the radius drops them.
 */
#include "engine/physics/SphereCollider.h"

#include <algorithm>

namespace engine {

detail::ColliderShape SphereCollider::ComputeShape(const Vector3& lossyScale) const {
  const Vector3 s = glm::abs(lossyScale);
  detail::ColliderShape shape;
  shape.kind = detail::ColliderShape::Kind::Sphere;
  shape.offset = center * lossyScale;
  // Radius 0.5 under scale (1, -3, 2) gives 1.5.
  shape.radius = std::fabs(radius) * std::max({s.x, s.y, s.z});
  return shape;
}

}  // namespace engine
