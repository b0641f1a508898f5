/*
 * Takes an enemy from animation to physics in timed steps. Start makes the limbs kinematic; Dead
 * stops the attack and the animator, then starts a(), which frees the limbs after a delay and
 * finally sets hipsActive. From then on Update holds the hips in place.
 */
#include "game/run/Enemy.h"

#include "engine/anim/Animator.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/tween/TransformTweens.h"
#include "game/arm/PlayerAttackBehaviour.h"
#include "game/flow/GameManager.h"

using namespace engine;

namespace {

// Every limb collider's own body (each limb carries its rigid body on its own object).
template <class F>
void ForEachLimb(const Enemy& e, F&& f) {
  for (const Ref<BoxCollider>& box : e.b)
    if (BoxCollider* c = box.get()) f(*c);
  for (const Ref<CapsuleCollider>& capsule : e.s)
    if (CapsuleCollider* c = capsule.get()) f(*c);
  if (SphereCollider* c = e.c.get()) f(*c);
}

}  // namespace

void Enemy::SetLimbsKinematic(bool value) {
  ForEachLimb(*this, [value](Collider& limb) {
    if (Rigidbody* body = limb.GetComponent<Rigidbody>()) body->SetKinematic(value);
  });
}

void Enemy::Start() {
  // Standing: the animation moves the limbs, physics only follows them.
  SetLimbsKinematic(true);
}

void Enemy::Update() {
  if (!hipsActive) return;
  // Written again every frame, to undo any drift since the last one.
  if (SceneObject* h = hips.get()) h->transform().SetLocalPosition({0, 0, 0});
}

void Enemy::Dead() {
  GameManager* gm = GameManager::instance.get();
  if (!gm || gm->gamestate != GameManager::GameState::InGame) return;

  // The grey material comes from the attack component, so an enemy without one keeps its colours.
  PlayerAttackBehaviour* attack = GetComponent<PlayerAttackBehaviour>();
  if (attack) {
    attack->SetEnabled(false);
    for (const Ref<SkinnedMeshRenderer>& r : {enemy, p1, p2})
      if (SkinnedMeshRenderer* renderer = r.get()) renderer->SetSharedMaterial(attack->greyMat);
  }
  // Triggers pass through everything; the limbs must be solid before a() frees them, or the body
  // could not come to rest on anything.
  ForEachLimb(*this, [](Collider& limb) { limb.isTrigger = false; });
  if (transform().childCount() > 0) {
    // An enabled animator would keep writing the limb poses against the physics.
    if (Animator* animator = transform().GetChild(0).gameObject().GetComponent<Animator>())
      animator->SetEnabled(false);
  }
  StartCoroutine(a());
}

Routine Enemy::a() {
  co_await WaitForSeconds(kFallDelaySeconds);
  SetLimbsKinematic(false);
  // The tween lasts as long as the wait below, so it and Update do not both drive the hips.
  if (SceneObject* h = hips.get()) DOLocalMove(h->transform(), {0, 0, 0}, kSettleSeconds);
  co_await WaitForSeconds(kSettleSeconds);
  // Reached about 0.7 s after Dead: 0.2 of delay plus 0.5 of settling.
  hipsActive = true;
}
