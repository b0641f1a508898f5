#pragma once
// A box of `size` (edge lengths along the object's local axes) centred at `center`.
#include "engine/physics/Collider.h"

namespace engine {

class BoxCollider final : public Collider {
 public:
  BoxCollider() : Collider(&size, 3) {}
  Vector3 size{1, 1, 1};

 protected:
  detail::ColliderShape ComputeShape(const Vector3& lossyScale) const override;
};

}  // namespace engine
