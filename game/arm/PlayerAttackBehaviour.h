#pragma once
// Makes a pair of rubber arms punch. The player's arms punch again and again while the level runs,
// alternating the hands, at the aim point `Target`; an enemy's arms (`isEnemy`) only punch when someone
// runs SetTargetEnum for them. One punch is a wind-up, an extension in which the hand flies out to the aim
// along a sideways bow while it swells, and a retraction back to the animated pose.
#include "engine/anim/AnimationCurve.h"
#include "engine/ComponentApi.h"
#include "engine/render/Material.h"
#include "game/arm/SoldierSide.h"

#include <functional>

namespace engine {
class Animator;
}
class PlayerArm;

class PlayerAttackBehaviour : public engine::Component {
 public:
  SoldierSide side = SoldierSide::Player;
  float checkRange = 0.f;
  engine::Ref<engine::Animator> animator;  // layer 1 is the attack layer
  bool isAttackActive = false;
  bool isRightHand = true;  // the hand of the next punch; flips after every punch
  engine::MaterialRef greyMat;
  engine::Ref<PlayerArm> rightArm;
  engine::Ref<PlayerArm> leftArm;
  engine::Vector3 targetPos{0, 0, 0};  // aim point of the punching hand, recomputed every frame of a punch
  std::function<float(float)> xFunc;   // bow profile of the current punch; empty outside the extension..end
  engine::AnimationCurve targetMoveCurve;
  float punchAnimDelay = 0.f;
  float attackSpeed = 0.f;
  engine::Ref<engine::SceneObject> Target;
  bool isEnemy = false;

  // Animator names the rig's pose driver listens to.
  static constexpr const char* kAttackTrigger = "Attack";
  static constexpr const char* kIsLeftBool = "isLeft";
  static constexpr const char* kAttackSpeedFloat = "attackSpeed";
  static constexpr int kAttackLayer = 1;
  // Punch-rate gates may push attackSpeed to zero or below, where a punch would never finish; a punch
  // runs at least this fast. The field itself keeps what the gates made of it.
  static constexpr float kMinAttackSpeed = 0.1f;
  static constexpr engine::Color kGizmoColor{1.f, 0.921569f, 0.015686f, 1.f};

  // One punch at the world point `targetPosition`; the caller runs it on a component of its choice.
  engine::Routine SetTargetEnum(engine::Vector3 targetPosition);
  // The speed a punch uses right now: attackSpeed, floored at kMinAttackSpeed.
  float PunchSpeed() const;

  void Start() override;
  void FixedUpdate() override;
  void LateUpdate() override;
  // Scene-view helper: a wire sphere of radius checkRange around the component (debug lines).
  void OnDrawGizmos() const;

 private:
  PlayerArm* ActiveArm() const;
  int BoneCount() const;
};
