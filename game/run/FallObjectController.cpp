#include "game/run/FallObjectController.h"

#include "engine/anim/Animator.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "game/arm/FinishManager.h"
#include "game/arm/MovementHandler.h"
#include "game/arm/PlayerAttackBehaviour.h"
#include "game/flow/GameManager.h"
#include "game/flow/InGameUI.h"
#include "game/run/Bomb.h"
#include "game/run/FinishCube.h"
#include "game/run/Gold.h"
#include "game/run/Multiplier.h"

using namespace engine;

namespace {

Transform* Child(const Transform& parent, size_t index) {
  return index < parent.childCount() ? &parent.GetChild(index) : nullptr;
}

SceneObject* ChildObject(const SceneObject& parent, size_t index) {
  Transform* child = Child(parent.transform(), index);
  return child ? &child->gameObject() : nullptr;
}

// Hands a body to physics. Gravity goes on with it: a body that slid kinematic may have had it off, and a
// dropped object must fall.
void Drop(Rigidbody* body) {
  if (!body) return;
  body->SetUseGravity(true);
  body->SetKinematic(false);
}

void MakeSolid(Collider* collider) {
  if (collider) collider->isTrigger = false;
}

// The object's root, read through a collider that may have gone since the routine began.
SceneObject* ObjectOf(const Ref<Collider>& collider) {
  Collider* c = collider.get();
  return c ? &c->gameObject() : nullptr;
}

}  // namespace

void FallObjectController::Start() {
  if (GameManager* gm = GameManager::instance.get())
    if (SceneObject* player = gm->Player.get()) movement = player->GetComponent<MovementHandler>();
}

void FallObjectController::OnTriggerEnter(Collider& other) {
  SceneObject& o = other.gameObject();
  const Ref<Collider> entering = &other;

  if (o.CompareTag("Wall")) {
    Drop(o.GetComponent<Rigidbody>());
    MakeSolid(o.GetComponent<BoxCollider>());
    StartCoroutine(SetWall(entering));
  }
  if (o.CompareTag("Bomb") || o.CompareTag("Gold")) {
    if (SceneObject* body = ChildObject(o, 0)) {
      Drop(body->GetComponent<Rigidbody>());
      MakeSolid(body->GetComponent<SphereCollider>());
      // A gold pickup spins by its animator; the fall takes over.
      if (o.CompareTag("Gold"))
        if (Animator* spin = body->GetComponent<Animator>()) spin->SetEnabled(false);
    }
    StartCoroutine(o.CompareTag("Bomb") ? SetBomb(entering) : SetGold(entering));
  }
  // The first finish cube to reach the fall zone ends the run; later ones are left to fall as they are.
  if (o.CompareTag("Cube") && count == 0) EndRun(&other, true);
  if (o.CompareTag("Treasure")) StartLevelComplete();
}

void FallObjectController::EndRun(Collider* cubeCollider, bool fell) {
  const Ref<Collider> entering = cubeCollider;
  SceneObject* o = cubeCollider ? &cubeCollider->gameObject() : nullptr;
  if (MovementHandler* steering = movement.get()) steering->SetEnabled(false);
  GameManager* gm = GameManager::instance.get();
  if (gm) gm->gamestate = GameManager::GameState::NextGame;
  if (o && fell) {
    if (SceneObject* body = ChildObject(*o, FinishCube::kBodyChild)) {
      Drop(body->GetComponent<Rigidbody>());
      MakeSolid(body->GetComponent<BoxCollider>());
    }
    StartCoroutine(SetCube(entering));
  }
  if (gm) gm->SpeedUp();
  ++count;
  if (gm) {
    for (const Ref<SceneObject>& entry : gm->enemyList) {
      SceneObject* cube = entry.get();
      SceneObject* enemy = cube ? ChildObject(*cube, FinishCube::kEnemyChild) : nullptr;
      SceneObject* model = enemy ? ChildObject(*enemy, 0) : nullptr;
      if (Animator* anim = model ? model->GetComponent<Animator>() : nullptr) anim->SetBool("isRunning", false);
    }
    SceneObject* enemy = o ? ChildObject(*o, FinishCube::kEnemyChild) : nullptr;
    if (SceneObject* player = gm->Player.get(); enemy && player) enemy->transform().LookAt(player->transform().position());
  }
  StartCoroutine(o ? SetFail(entering) : SetAllTaken());
}

void FallObjectController::Update() {
  GameManager* gm = GameManager::instance.get();
  if (count == 0 && gm && gm->gamestate == GameManager::GameState::InGame) WatchFinish();
}

void FallObjectController::WatchFinish() {
  FinishManager* finish = FinishManager::instance.get();
  if (!finish || !finish->gameObject().activeInHierarchy()) return;
  if (!finish->FinishCubes.empty()) watchingFinish_ = true;
  if (!watchingFinish_) return;

  // Still on the track: neither caught by the buff zone (flying in or paid) nor gone. The track runs down
  // -z into this zone behind the character.
  const float zoneZ = transform().position().z;
  std::size_t coming = 0;
  FinishCube* nearest = nullptr;
  float nearestDistance = 0.f;
  for (const Ref<SceneObject>& entry : finish->FinishCubes) {
    SceneObject* object = entry.get();
    FinishCube* cube = object && object->activeInHierarchy() ? object->GetComponent<FinishCube>() : nullptr;
    if (!cube || cube->isBuff || cube->isBuffPlayer) continue;
    ++coming;
    const float distance = cube->transform().position().z - zoneZ;
    if (!nearest || distance < nearestDistance) {
      nearest = cube;
      nearestDistance = distance;
    }
  }
  if (!nearest) {
    EndRun(nullptr, false);
    return;
  }
  // A cube caught or come nearer than where the clock last started is progress (measured from there, so a
  // slow creep counts too); the clock counts game time, so a paused game waits.
  if (coming != cubesComing_ || nearestDistance < closestApproach_ - kNearerUnits) {
    cubesComing_ = coming;
    closestApproach_ = nearestDistance;
    heldOffSeconds_ = 0.f;
    return;
  }
  heldOffSeconds_ += Time::deltaTime();
  if (heldOffSeconds_ >= kHeldOffSeconds) EndRun(nearest->GetComponent<BoxCollider>(), false);
}

Routine FallObjectController::SetWall(Ref<Collider> other) {
  co_await WaitForSeconds(kSettleSeconds);
  if (SceneObject* o = ObjectOf(other))
    if (Multiplier* gate = o->GetComponent<Multiplier>()) gate->isSlide = false;
}

Routine FallObjectController::SetBomb(Ref<Collider> other) {
  co_await WaitForSeconds(kSettleSeconds);
  if (SceneObject* o = ObjectOf(other))
    if (Bomb* bomb = o->GetComponent<Bomb>()) bomb->isSlide = false;
}

Routine FallObjectController::SetGold(Ref<Collider> other) {
  co_await WaitForSeconds(kSettleSeconds);
  if (SceneObject* o = ObjectOf(other))
    if (Gold* gold = o->GetComponent<Gold>()) gold->isSlide = false;
}

Routine FallObjectController::SetCube(Ref<Collider> other) {
  Ref<FallObjectController> self = this;
  co_await WaitForSeconds(kCubeStopSeconds - countFall);
  if (!self) co_return;
  if (SceneObject* o = ObjectOf(other))
    if (FinishCube* cube = o->GetComponent<FinishCube>()) cube->isSlide = false;
  self->countFall = kCubeCountFall;
  co_await WaitForSeconds(kCubeHideSeconds);
  if (SceneObject* o = ObjectOf(other))
    if (SceneObject* hidden = ChildObject(*o, FinishCube::kHiddenAtBuffChild)) hidden->SetActive(false);
}

Routine FallObjectController::SetFail(Ref<Collider> other) {
  Ref<FallObjectController> self = this;
  co_await WaitForSeconds(kEnemyTurnSeconds);
  if (!self) co_return;
  GameManager* gm = GameManager::instance.get();
  SceneObject* player = gm ? gm->Player.get() : nullptr;

  // The enemy on the fallen cube punches at the character.
  if (SceneObject* o = ObjectOf(other); o && player)
    if (SceneObject* enemy = ChildObject(*o, FinishCube::kEnemyChild))
      if (PlayerAttackBehaviour* arm = enemy->GetComponent<PlayerAttackBehaviour>())
        self->StartCoroutine(arm->SetTargetEnum(player->transform().position()));

  co_await WaitForSeconds(kPunchLandsSeconds);
  if (!self) co_return;
  gm = GameManager::instance.get();
  player = gm ? gm->Player.get() : nullptr;
  if (player) {
    // The character's layout: its animator at child 0, the body renderer at child 1 of that, and the
    // body that takes the blow at child 0 of child 0 of child 0.
    PlayerAttackBehaviour* own = player->GetComponent<PlayerAttackBehaviour>();
    SceneObject* character = ChildObject(*player, 0);
    if (SceneObject* body = character ? ChildObject(*character, 1) : nullptr)
      if (SkinnedMeshRenderer* skin = body->GetComponent<SkinnedMeshRenderer>(); skin && own)
        skin->SetSharedMaterial(own->greyMat);
    if (Animator* anim = character ? character->GetComponent<Animator>() : nullptr) anim->SetEnabled(false);
    if (ParticleSystem* ps = self->punchPs.get()) {
      ps->transform().SetParent(nullptr, true);
      ps->Play();
    }
    SceneObject* armature = character ? ChildObject(*character, 0) : nullptr;
    SceneObject* pushed = armature ? ChildObject(*armature, 0) : nullptr;
    if (Rigidbody* rb = pushed ? pushed->GetComponent<Rigidbody>() : nullptr) {
      // A kinematic body ignores forces, so the blow hands the body to physics first, or the character
      // would not move at all. A body let loose starts at rest and drops the pushes of the step it is
      // let loose in, so the blow is given as the change that one step of the force makes.
      const bool wasKinematic = rb->isKinematic();
      Drop(rb);
      if (wasKinematic)
        rb->SetVelocity(rb->velocity() + kKnockOutForce / rb->mass() * Time::fixedDeltaTime());
      else
        rb->AddForce(kKnockOutForce);
    }
    if (own) own->SetEnabled(false);
  }
  self->StartLevelComplete();
}

Routine FallObjectController::SetAllTaken() {
  co_await WaitForSeconds(kEnemyTurnSeconds + kPunchLandsSeconds);
  StartLevelComplete();
}

void FallObjectController::StartLevelComplete() {
  // A "Treasure" contact and the run's end may both ask; the level completes (and reports it) once.
  if (levelCompleteStarted_) return;
  InGameUI* ui = InGameUI::instance.get();
  if (!ui) return;
  levelCompleteStarted_ = true;
  StartCoroutine(ui->LevelComplete());
}
