#pragma once
// A capsule along local axis `direction` (0 x, 1 y, 2 z) centred at `center`: `height` is its whole
// length, caps included, `radius` the caps' radius. A height below twice the radius makes it a sphere.
// The scale along the axis stretches the height; the larger of the other two scales the radius.
#include "engine/physics/Collider.h"

namespace engine {

class CapsuleCollider final : public Collider {
 public:
  CapsuleCollider();
  float radius = 0.5f;
  float height = 2.f;
  int direction = 1;

 protected:
  detail::ColliderShape ComputeShape(const Vector3& lossyScale) const override;
};

}  // namespace engine
