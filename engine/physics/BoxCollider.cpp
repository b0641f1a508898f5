/*
 * Scales a box's centre and size into a shape still unrotated.
 */
#include "engine/physics/BoxCollider.h"

namespace engine {

detail::ColliderShape BoxCollider::ComputeShape(const Vector3& lossyScale) const {
  detail::ColliderShape s;
  s.kind = detail::ColliderShape::Kind::Box;
  s.offset = center * lossyScale;
  // The abs keeps a mirroring scale from giving negative half-extents.
  s.halfExtents = glm::abs(size * lossyScale) * 0.5f;
  return s;
}

}  // namespace engine
