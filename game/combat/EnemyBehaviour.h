#pragma once
// A training enemy with hit points. A strike logs its damage and takes it off; when the hit points run
// out the enemy pays 10 diamonds through the 3D fly-out from one unit above itself and stands again at
// full hit points (it is never removed). Its object sits on the "Enemy" layer with a collider.
#include "engine/ComponentApi.h"

class EnemyBehaviour : public engine::Component {
 public:
  static constexpr int64_t kReward = 10;

  float maxHp = 10;
  float hp = 0;

  void TakeDamage(float damage);
  void Die();

  void Start() override { hp = maxHp; }
};
