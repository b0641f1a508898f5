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

#include <array>
#include <cassert>
#include <cstdint>
#include <cstring>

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

// The bits of a collider's designer fields: isTrigger, the centre and its shape's own sizes. Equal bits
// under an equal scale give an equal shape, so the physics world's sync compares these every step instead
// of computing the shape again.
static_assert(sizeof(float) == sizeof(uint32_t) && sizeof(int) == sizeof(uint32_t));
struct ColliderFields {
  std::array<uint32_t, 6> words{};  // the centre, then the shape's own fields
  bool isTrigger = false;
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
  // What the shape is computed from, as bits.
  detail::ColliderFields fields() const {
    detail::ColliderFields f;
    std::memcpy(f.words.data(), &center, sizeof center);
    std::memcpy(f.words.data() + 3, shapeFields_, shapeFieldWords_ * sizeof(uint32_t));
    f.isTrigger = isTrigger;
    return f;
  }
  // Whether the fields are still the ones `f` holds, compared in place: asked of every collider at every step.
  bool FieldsAre(const detail::ColliderFields& f) const {
    if (isTrigger != f.isTrigger || std::memcmp(&center, f.words.data(), sizeof center) != 0) return false;
    const auto* own = static_cast<const unsigned char*>(shapeFields_);
    if (std::memcmp(own, &f.words[3], sizeof(uint32_t)) != 0) return false;
    return shapeFieldWords_ == 1 || std::memcmp(own + sizeof(uint32_t), &f.words[4], 2 * sizeof(uint32_t)) == 0;
  }

  void OnEnable() final;
  void OnDisable() final;

 protected:
  // `shapeFields`: the subclass's own shape fields, `words` (1 or 3) values of 4 bytes laid out one after
  // another, which fields() copies.
  Collider(const void* shapeFields, uint8_t words) : shapeFields_(shapeFields), shapeFieldWords_(words) {
    assert((words == 1 || words == 3) && "A collider's shape fields are 1 or 3 words");
  }
  virtual detail::ColliderShape ComputeShape(const Vector3& lossyScale) const = 0;

 private:
  detail::ColliderLink link_;
  const void* shapeFields_;
  uint8_t shapeFieldWords_;
};

}  // namespace engine
