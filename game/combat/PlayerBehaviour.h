#pragma once
// The player's side of the training fight: a tap casts a ray from `cam` through the pointer, up to 100
// units, against the "Enemy" layer only, and strikes the enemy it hits for `baseDamage` times the attack
// stat's effect. When it starts it lists the equipped cards in the log, each card's name and then its
// damage at its level.
#include "engine/ComponentApi.h"

namespace engine {
class Camera;
}

class PlayerBehaviour : public engine::Component {
 public:
  static constexpr float kReach = 100.f;

  float baseDamage = 1;
  engine::Ref<engine::Camera> cam;

  // The damage of one strike now.
  float StrikeDamage() const;

  void Start() override;
  void Update() override;
};
