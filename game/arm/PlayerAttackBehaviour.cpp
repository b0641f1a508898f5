#include "game/arm/PlayerAttackBehaviour.h"

#include "engine/anim/Animator.h"
#include "engine/core/DebugDraw.h"
#include "game/arm/PlayerArm.h"
#include "game/economy/SaveLoadManager.h"
#include "game/flow/GameManager.h"

#include <cmath>

using engine::Ref;
using engine::Routine;
using engine::Vector3;

namespace {
constexpr float kBaseAttackSpeed = 1.5f;
constexpr float kAttackSpeedPerUpgrade = 0.05f;
constexpr int kPunchSpeedUpgrade = 0;
constexpr float kFastSpeedFactor = 1.25f;  // wind-up and extension run faster than the retraction
constexpr float kExtensionRate = 4.5f;
constexpr float kRetractionRate = 3.5f;
constexpr float kPunchHeight = 0.5f;
constexpr float kBowExponent = 1.f;
constexpr float kBowScale = 0.01f;
constexpr int kGizmoSegments = 24;

// The sideways bow: largest at the start of the curve, zero in the middle, mirrored at the end.
// The world's right axis for a right-hand punch, its left axis otherwise.
Vector3 Sideways(bool rightHand) { return rightHand ? Vector3(1, 0, 0) : Vector3(-1, 0, 0); }

struct Bow {
  float exponent;
  float height;
  float operator()(float x) const { return (height - std::pow(x, exponent)) * kBowScale; }
};
}  // namespace

float PlayerAttackBehaviour::PunchSpeed() const {
  // Written so that NaN also falls to the floor.
  return attackSpeed >= kMinAttackSpeed ? attackSpeed : kMinAttackSpeed;
}

PlayerArm* PlayerAttackBehaviour::ActiveArm() const { return isRightHand ? rightArm.get() : leftArm.get(); }

int PlayerAttackBehaviour::BoneCount() const {
  // The bow is sized by the right arm also for left-hand punches.
  return rightArm ? static_cast<int>(rightArm->armBones.size()) : 0;
}

void PlayerAttackBehaviour::Start() {
  if (rightArm) rightArm->Init();
  if (leftArm) leftArm->Init();
  attackSpeed = kBaseAttackSpeed +
                kAttackSpeedPerUpgrade * static_cast<float>(SaveLoadManager::GetIncrementalLevel(kPunchSpeedUpgrade));
}

void PlayerAttackBehaviour::FixedUpdate() {
  if (isAttackActive) return;
  if (rightArm) rightArm->SetArmBonesToAnim();
  if (leftArm) leftArm->SetArmBonesToAnim();
  const GameManager* gm = GameManager::instance.get();
  if (gm && gm->gamestate == GameManager::GameState::InGame && !isEnemy && Target)
    // The punch's first step sets isAttackActive at once, so the next step starts nothing.
    StartCoroutine(SetTargetEnum(Target->transform().position()));
}

void PlayerAttackBehaviour::LateUpdate() {
  if (!isAttackActive) return;
  PlayerArm* active = ActiveArm();
  PlayerArm* other = isRightHand ? leftArm.get() : rightArm.get();
  if (xFunc && active) {
    targetPos.y = kPunchHeight;
    active->SetArmPosition(Vector3(targetPos.x, kPunchHeight, targetPos.z), xFunc);
  }
  if (other) other->SetArmBonesToAnim();
}

Routine PlayerAttackBehaviour::SetTargetEnum(Vector3 targetPosition) {
  // This routine may run on another component and outlive this one: every step goes through `self`,
  // checked after each wait.
  Ref<PlayerAttackBehaviour> self = this;
  if (!self) co_return;

  // Wind-up.
  if (engine::Animator* a = self->animator.get()) a->SetLayerWeight(kAttackLayer, 1.f);
  self->isAttackActive = true;
  const float fast = kFastSpeedFactor * self->PunchSpeed();
  if (engine::Animator* a = self->animator.get()) {
    a->SetTrigger(kAttackTrigger);
    a->SetBool(kIsLeftBool, !self->isRightHand);
    a->SetFloat(kAttackSpeedFloat, fast);
  }
  co_await engine::WaitForSeconds(self->punchAnimDelay / fast);
  if (!self) co_return;

  // Extension: from the upper-arm joint out to the aim, bowed sideways.
  const int n = self->BoneCount();
  const Bow bow{kBowExponent, std::pow(static_cast<float>(n / 2), kBowExponent)};
  self->xFunc = bow;
  const PlayerArm* startArm = self->ActiveArm();
  const Vector3 start =
      startArm && startArm->armBone ? startArm->armBone->position() : self->transform().position();
  self->targetPos = start;
  float t = 0.f;
  while (t < 1.f) {
    t += engine::Time::deltaTime() * fast * kExtensionRate;
    if (self->side == SoldierSide::Player)
      if (PlayerArm* arm = self->ActiveArm()) arm->OnUp(t);
    const float c = engine::Mathf::Clamp01(t);
    const float v = bow(self->targetMoveCurve.Evaluate(t) * static_cast<float>(n));
    self->targetPos = start + (targetPosition - start) * c + Sideways(self->isRightHand) * v;
    co_await engine::NextFrame();
    if (!self) co_return;
  }

  // Return point: an aim that ended behind the character would pull the hand through the body, so the
  // player's hand comes back by way of a point in front of it.
  const Vector3 own = self->transform().position();
  Vector3 returnPoint = self->targetPos;
  if (self->targetPos.z < own.z)
    returnPoint = own + (self->side == SoldierSide::Player ? Vector3(0, 0, 1) : Vector3(0, 0, -1));
  if (engine::Animator* a = self->animator.get()) a->SetFloat(kAttackSpeedFloat, self->PunchSpeed());
  float u = 0.f;

  // Retraction: back from the return point onto the animated hand.
  while (t > 0.f) {
    const float step = engine::Time::deltaTime() * self->PunchSpeed() * kRetractionRate;
    t -= step;
    u += step;
    PlayerArm* arm = self->ActiveArm();
    if (self->side == SoldierSide::Player && arm) arm->OnDown(u);
    const Vector3 hand = arm && arm->handBone ? arm->handBone->position() : own;
    const Vector3 p = self->side == SoldierSide::Player ? returnPoint : targetPosition;
    const float c = engine::Mathf::Clamp01(t);
    const float v = bow(self->targetMoveCurve.Evaluate(t) * static_cast<float>(n));
    self->targetPos = hand + (p - hand) * c + Sideways(self->isRightHand) * v;
    co_await engine::NextFrame();
    if (!self) co_return;
  }

  self->xFunc = nullptr;
  self->isRightHand = !self->isRightHand;
  self->isAttackActive = false;
  if (engine::Animator* a = self->animator.get()) a->SetLayerWeight(kAttackLayer, 0.f);
}

void PlayerAttackBehaviour::OnDrawGizmos() const {
  const Vector3 centre = transform().position();
  const float r = checkRange;
  for (int axis = 0; axis < 3; ++axis) {
    for (int i = 0; i < kGizmoSegments; ++i) {
      auto point = [&](int k) {
        const float angle = 2.f * engine::Mathf::PI * static_cast<float>(k) / kGizmoSegments;
        const float ca = std::cos(angle) * r, sa = std::sin(angle) * r;
        if (axis == 0) return centre + Vector3(0, ca, sa);
        if (axis == 1) return centre + Vector3(ca, 0, sa);
        return centre + Vector3(ca, sa, 0);
      };
      engine::DebugDraw::Line(point(i), point(i + 1), kGizmoColor);
    }
  }
}
