#pragma once
// The enemy standing on a finish cube. It stands animated, its limbs kinematic, until its cube is taken;
// Dead() greys it, stops its punches and animation and lets it fall as a ragdoll, after which its hips are
// held at their local origin so the body lies where the cube carries it.
#include "engine/ComponentApi.h"

#include <vector>

namespace engine {
class BoxCollider;
class CapsuleCollider;
class SphereCollider;
class SkinnedMeshRenderer;
}  // namespace engine

class Enemy : public engine::Component {
 public:
  std::vector<engine::Ref<engine::BoxCollider>> b;
  std::vector<engine::Ref<engine::CapsuleCollider>> s;
  engine::Ref<engine::SphereCollider> c;
  engine::Ref<engine::SkinnedMeshRenderer> enemy;
  engine::Ref<engine::SkinnedMeshRenderer> p1;
  engine::Ref<engine::SkinnedMeshRenderer> p2;
  engine::Ref<engine::SceneObject> hips;
  bool hipsActive = false;

  static constexpr float kFallDelaySeconds = 0.2f;
  static constexpr float kSettleSeconds = 0.5f;

  void Start() override;
  void Update() override;

  // Only while the run is on; otherwise the enemy keeps standing.
  void Dead();
  // The fall: limbs go dynamic after a moment, the hips settle, then are held.
  engine::Routine a();

 private:
  void SetLimbsKinematic(bool value);
};
