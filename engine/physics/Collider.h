#pragma once
// Base of the box, sphere and capsule colliders. A collider takes part in physics while it is enabled and
// its object is active in the hierarchy: it registers with its scene's PhysicsWorld in OnEnable and leaves
// it in OnDisable (so disabling, deactivating or destroying it ends its trigger pairs without an exit).
//
// It belongs to the nearest Rigidbody on its object or an ancestor (attachedRigidbody); without one it is
// static and follows its transform. The world scale of its transform applies to its shape. Its designer
// fields (isTrigger, center and each shape's sizes) may change at any time; the physics world picks the
// change up before its next step or query.
#include "engine/core/Component.h"
#include "engine/math/Math.h"
#include "engine/physics/BodyState.h"
#include "engine/physics/Bounds.h"

#include <cstdint>

namespace engine {

class Rigidbody;

namespace detail {

// A collider's shape in world units, in the frame of its object's world position and rotation (the world
// scale is baked in). What the physics world builds its shapes from and what ClosestPoint and bounds use.
struct ColliderShape {
  enum class Kind : uint8_t { Box, Sphere, Capsule };
  Kind kind = Kind::Box;
  Vector3 offset{0, 0, 0};       // the scaled centre, along the object's own axes
  Vector3 halfExtents{0, 0, 0};  // box
  float radius = 0;              // sphere and capsule
  float halfHeight = 0;          // capsule: half its whole length, caps included (never below radius)
  int axis = 1;                  // capsule: 0 x, 1 y, 2 z
  bool operator==(const ColliderShape&) const = default;
};
}  // namespace detail

class Collider : public Component {
 public:
  // A trigger reports overlaps (OnTriggerEnter/Stay/Exit) and never pushes anything.
  bool isTrigger = false;
  // The shape's centre in the object's local space.
  Vector3 center{0, 0, 0};

  // The nearest enabled Rigidbody on this object or an ancestor; null for a static collider.
  Rigidbody* attachedRigidbody() const;
  // The point of the collider nearest to `worldPoint`, computed exactly; a point inside returns itself.
  Vector3 ClosestPoint(const Vector3& worldPoint) const;
  // The world-space box around the collider.
  Bounds bounds() const;
  // The shape as the physics world sees it (world scale applied).
  detail::ColliderShape worldShape() const;
  // The same for a given world scale (the physics world's sync knows it already).
  detail::ColliderShape worldShape(const Vector3& lossyScale) const { return ComputeShape(lossyScale); }

  void OnEnable() final;
  void OnDisable() final;

 protected:
  virtual detail::ColliderShape ComputeShape(const Vector3& lossyScale) const = 0;

 private:
  detail::ColliderLink link_;
};

}  // namespace engine
