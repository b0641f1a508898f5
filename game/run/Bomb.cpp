/*
 * Leaves set-up, sliding, knock-back and buff flight to the shared motion helper and adds the
 * bomb's own part, the blast left behind on collection.
 */
#include "game/run/Bomb.h"

#include "engine/audio/AudioSource.h"
#include "engine/render/ParticleSystem.h"

using namespace engine;

void Bomb::Start() { motion_.SetUp(); }

void Bomb::Update() { motion_.Step(transform(), TrackObjectMotion::kSlideSpeed); }

void Bomb::PunchDoor() { TrackObjectMotion::KnockBack(transform(), kKnockBack); }

void Bomb::BuffEnter() {
  if (motion_.EnterBuff(transform())) TrackObjectMotion::MakeBodyKinematic(transform());
}

void Bomb::PlayerEnter() {
  isBuffPlayer = false;
  // The blast and its sound must outlive the bomb.
  if (ParticleSystem* blast = buffParticle.get()) {
    blast->transform().SetParent(nullptr, true);
    blast->Play();
    if (AudioSource* sound = blast->GetComponent<AudioSource>()) sound->Play();
  }
  // Comes last, since the blast must already be detached when the bomb is deactivated.
  TrackObjectMotion::Remove(gameObject());
}
