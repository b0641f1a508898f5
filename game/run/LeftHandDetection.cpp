#include "game/run/LeftHandDetection.h"

#include "engine/anim/Animator.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/render/ParticleSystem.h"
#include "engine/services/NumberPopup.h"
#include "game/audio/AudioManager.h"
#include "game/run/Bomb.h"
#include "game/run/FinishCube.h"
#include "game/run/Gold.h"
#include "game/run/Multiplier.h"
#include "game/run/PunchPositionController.h"
#include "game/run/YearManager.h"

using namespace engine;

namespace {

BoxCollider* BoxOf(SceneObject& object) { return object.GetComponent<BoxCollider>(); }

// The buff zone switches off an object's detection collider when it catches it; from then on the object
// flies to the player and must stay out of reach of punches and of the fall zone.
bool CaughtByBuffZone(const SceneObject& object) {
  for (Transform* child : object.transform().children()) {
    if (!child->gameObject().CompareTag(PunchPositionController::kDetectionTag)) continue;
    if (const BoxCollider* box = child->gameObject().GetComponent<BoxCollider>(); box && !box->enabled()) return true;
  }
  return false;
}

// A hit particle lingers until its last particle has died, then goes.
float HitParticleLifetime(const SceneObject& copy) {
  const ParticleSystem* particles = copy.GetComponent<ParticleSystem>();
  if (!particles || particles->loop) return 0;
  return particles->duration + particles->startLifetime;
}

}  // namespace

int LeftHandDetection::HitNumber(int years) { return years / 10 + 10; }

std::string LeftHandDetection::PunchSoundName() {
  return std::string(kPunchSoundStem) + std::to_string(Random::Range(0, 10));
}

void LeftHandDetection::OnTriggerEnter(Collider& other) {
  // Only the root collider of the object the aiming trigger picked counts.
  PunchPositionController* aiming = punchTarget.get();
  if (!aiming) return;
  SceneObject* aimed = aiming->PunchTarget.get();
  if (!aimed || aimed != &other.gameObject()) return;

  SceneObject& object = other.gameObject();
  if (object.CompareTag("Wall")) {
    Land(other);
    if (Multiplier* gate = object.GetComponent<Multiplier>()) gate->PunchDoor();
    StartCoroutine(SetCollider(other));
  }
  if (object.CompareTag("Bomb")) {
    Land(other);
    if (Bomb* bomb = object.GetComponent<Bomb>()) bomb->PunchDoor();
    StartCoroutine(SetCollider(other));
  }
  if (object.CompareTag("Gold")) {
    Land(other);
    if (Gold* gold = object.GetComponent<Gold>()) gold->PunchDoor();
    StartCoroutine(SetCollider(other));
  }
  if (object.CompareTag("Cube")) {
    Land(other);
    if (FinishCube* cube = object.GetComponent<FinishCube>()) cube->PunchDoor();
    StartCoroutine(SetCollider(other));
    // The enemy standing on the cube reels from the blow.
    Transform& root = object.transform();
    if (root.childCount() > FinishCube::kEnemyChild) {
      Transform& enemy = root.GetChild(FinishCube::kEnemyChild);
      if (enemy.childCount() > 0)
        if (Animator* anim = enemy.GetChild(0).gameObject().GetComponent<Animator>()) anim->SetTrigger(kKnockTrigger);
    }
  }
}

void LeftHandDetection::Land(Collider& other) {
  // A fresh digit for every hit, so consecutive punches do not all sound alike.
  const std::string sound = PunchSoundName();
  if (AudioManager* audio = audioManager.get()) audio->Play(sound);
  playHitParticle(other);
}

void LeftHandDetection::playHitParticle(Collider& other) {
  const Vector3 p = other.ClosestPoint(transform().position());
  const Vector3 at(p.x, kHitHeight, p.z);
  if (ps) {
    SceneObject& copy = Instantiate(*ps, at, Identity());
    if (const float seconds = HitParticleLifetime(copy); seconds > 0) Destroy(copy, seconds);
  }
  NumberPopup::Show(at, static_cast<float>(HitNumber(YearManager::GetYear())), numberTemplate.color);
}

Routine LeftHandDetection::SetCollider(Collider& other) {
  Ref<SceneObject> object = &other.gameObject();
  if (BoxCollider* box = BoxOf(*object)) box->SetEnabled(false);
  co_await WaitForSeconds(kColliderOffSeconds);
  SceneObject* still = object.get();
  if (!still) co_return;
  // An object the buff zone caught meanwhile keeps its collider off: it is on its way to the player.
  if (CaughtByBuffZone(*still)) co_return;
  if (BoxCollider* box = BoxOf(*still)) box->SetEnabled(true);
}
