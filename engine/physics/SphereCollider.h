#pragma once
// A sphere of `radius` centred at `center`. Under a non-uniform scale it stays a sphere, sized by the
// largest scale axis.
#include "engine/physics/Collider.h"

namespace engine {

class SphereCollider final : public Collider {
 public:
  SphereCollider() : Collider(&radius, 1) {}
  float radius = 0.5f;

 protected:
  detail::ColliderShape ComputeShape(const Vector3& lossyScale) const override;
};

}  // namespace engine
