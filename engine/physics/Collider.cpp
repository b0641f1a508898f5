/*
 * Answers geometric queries about a collider and keeps it registered with the scene's physics
 * world while it is enabled. The closest-point and bounds queries both take the subclass's scaled
 * shape and then apply the transform's rotation and position themselves. They therefore reflect
 * the transform as it stands at the call, not as of the last step.
 */
#include "engine/physics/Collider.h"

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

#include <algorithm>

namespace engine {

// The nearest live, enabled Rigidbody wins, starting with this object; a disabled one is passed
// over and the search goes on upward. Null when there is none.
Rigidbody* Collider::attachedRigidbody() const {
  for (const Transform* t = &transform(); t; t = t->parent())
    for (const auto& c : t->gameObject().components())
      if (auto* body = dynamic_cast<Rigidbody*>(c.get()); body && body->IsAlive() && body->enabled()) return body;
  return nullptr;
}

detail::ColliderShape Collider::worldShape() const { return ComputeShape(transform().lossyScale()); }

namespace {
// The segment between a capsule's two cap centres, in world space.
void CapsuleSegment(const detail::ColliderShape& s, const Vector3& worldCenter, const Quaternion& rotation,
                    Vector3& a, Vector3& b) {
  Vector3 axis(0.f);
  axis[s.axis] = 1.f;
  // Half height 3 and radius 1 put the cap centres 2 to either side; equal values collapse the
  // segment to a point.
  const Vector3 half = rotation * axis * std::max(0.f, s.halfHeight - s.radius);
  a = worldCenter - half;
  b = worldCenter + half;
}

Vector3 ClosestOnSegment(const Vector3& p, const Vector3& a, const Vector3& b) {
  const Vector3 ab = b - a;
  const float len2 = glm::dot(ab, ab);
  // A sphere-like capsule has both ends in one place, and the division below would be by zero.
  if (len2 <= 0.f) return a;
  return a + ab * Mathf::Clamp01(glm::dot(p - a, ab) / len2);
}

Vector3 ClosestOnSphere(const Vector3& p, const Vector3& c, float radius) {
  const Vector3 d = p - c;
  const float dist2 = glm::dot(d, d);
  // Points inside are their own answer, which also keeps the centre itself from reaching the
  // division by a zero distance.
  if (dist2 <= radius * radius) return p;
  return c + d * (radius / std::sqrt(dist2));
}
}  // namespace

Vector3 Collider::ClosestPoint(const Vector3& worldPoint) const {
  const detail::ColliderShape s = worldShape();
  const Quaternion rotation = transform().rotation();
  const Vector3 worldCenter = transform().position() + rotation * s.offset;
  switch (s.kind) {
    case detail::ColliderShape::Kind::Box: {
      // Clamp in the box's own unscaled frame, where the box is axis-aligned: exact, corners stay sharp.
      const Vector3 local = glm::inverse(rotation) * (worldPoint - worldCenter);
      const Vector3 clamped = glm::clamp(local, -s.halfExtents, s.halfExtents);
      // Returning the input as given spares an inside point the rounding of a trip through the
      // box's frame.
      if (clamped == local) return worldPoint;
      return worldCenter + rotation * clamped;
    }
    case detail::ColliderShape::Kind::Sphere:
      return ClosestOnSphere(worldPoint, worldCenter, s.radius);
    case detail::ColliderShape::Kind::Capsule: {
      Vector3 a, b;
      CapsuleSegment(s, worldCenter, rotation, a, b);
      return ClosestOnSphere(worldPoint, ClosestOnSegment(worldPoint, a, b), s.radius);
    }
  }
  return worldPoint;
}

Bounds Collider::bounds() const {
  const detail::ColliderShape s = worldShape();
  const Quaternion rotation = transform().rotation();
  Bounds b;
  b.center = transform().position() + rotation * s.offset;
  switch (s.kind) {
    case detail::ColliderShape::Kind::Box: {
      const glm::mat3 r = glm::mat3_cast(rotation);
      // Each world extent sums the box's half-extents weighted by how far their local axes lean
      // along it; glm indexes column first. A cube of half-extent 1 turned 45 degrees about y
      // reaches about 1.414 on x and z.
      for (int i = 0; i < 3; ++i)
        b.extents[i] = std::fabs(r[0][i]) * s.halfExtents.x + std::fabs(r[1][i]) * s.halfExtents.y +
                       std::fabs(r[2][i]) * s.halfExtents.z;
      break;
    }
    case detail::ColliderShape::Kind::Sphere:
      b.extents = Vector3(s.radius);
      break;
    case detail::ColliderShape::Kind::Capsule: {
      Vector3 a, c;
      CapsuleSegment(s, b.center, rotation, a, c);
      // The ends lie symmetrically about the centre, so half their span plus the radius reaches
      // the outermost point on each axis.
      b.extents = glm::abs(c - a) * 0.5f + Vector3(s.radius);
      break;
    }
  }
  return b;
}

void Collider::OnEnable() { scene().System<PhysicsWorld>().Add(*this, link_); }

// The world clears the link when it lets a collider go, so a null world here means there is
// nothing to leave.
void Collider::OnDisable() {
  if (link_.world) link_.world->Remove(link_);
}

}  // namespace engine
