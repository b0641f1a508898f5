#include "game/run/Bomb.h"

#include "engine/audio/AudioSource.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleSystem.h"
#include "engine/tween/TransformTweens.h"
#include "game/run/Multiplier.h"
#include "game/run/TrackObjectMotion.h"

using namespace engine;

namespace {

track_motion::State MotionOf(Bomb& b) {
  return {b.isSlide, b.buffTransforms, b.buffRotation, b.buffTransformsIndex, b.isBuff, b.isBuffPlayer};
}

}  // namespace

void Bomb::Start() { track_motion::SetUp(MotionOf(*this)); }

void Bomb::Update() { track_motion::Step(transform(), MotionOf(*this)); }

void Bomb::PunchDoor() {
  DOMoveZ(transform(), transform().position().z + kKnockBack, Multiplier::kKnockBackSeconds);
}

void Bomb::BuffEnter() {
  if (!track_motion::EnterBuff(transform(), MotionOf(*this))) return;
  if (transform().childCount() > 0) {
    if (Rigidbody* body = transform().GetChild(0).gameObject().GetComponent<Rigidbody>()) body->SetKinematic(true);
  }
}

void Bomb::PlayerEnter() {
  isBuffPlayer = false;
  // The blast and its sound must outlive the bomb.
  if (ParticleSystem* blast = buffParticle.get()) {
    blast->transform().SetParent(nullptr, true);
    blast->Play();
    if (AudioSource* sound = blast->GetComponent<AudioSource>()) sound->Play();
  }
  gameObject().SetActive(false);
  scene().Destroy(gameObject(), Multiplier::kRemoveDelaySeconds);
}
