#include "game/scenes/HandContactsPrefab.h"

#include "engine/ComponentApi.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/ParticleSystem.h"
#include "game/arm/PlayerArm.h"
#include "game/arm/PlayerAttackBehaviour.h"
#include "game/audio/AudioManager.h"
#include "game/run/LeftHandDetection.h"
#include "game/run/PunchPositionController.h"
#include "game/scenes/LevelContext.h"
#include "game/scenes/PhysicsParts.h"

#include <memory>

using namespace engine;

namespace {

// The aiming trigger: a narrow lane straight ahead of the character, from just past the buff path's start
// to the aim point's resting depth, tall enough for every kind of track object.
constexpr Vector3 kAimingCenter{0, 1.25f, 7.f};
constexpr Vector3 kAimingSize{1.f, 2.5f, 8.f};

// The hit: a short spray of white sparks and a golden number.
constexpr Color kSparkColor{1.f, 0.95f, 0.8f, 1.f};
constexpr Color kNumberColor{1.f, 0.85f, 0.2f, 1.f};

PrefabRef HitParticleTemplate() {
  return std::make_shared<Prefab>("HitParticle", [](Scene& s, Transform* parent) -> SceneObject& {
    SceneObject& o = s.CreateObject("HitParticle", parent);
    ParticleSystem& p = o.AddComponent<ParticleSystem>();
    p.loop = false;
    p.playOnAwake = true;  // a copy plays as soon as it is made
    p.duration = 0.3f;
    p.emissionRate = 0;
    p.burstCount = 18;
    p.startLifetime = 0.4f;
    p.startSpeed = 5.f;
    p.startSize = 0.15f;
    p.coneAngle = 180.f;
    p.shapeRadius = 0.2f;
    p.gravityModifier = 0.5f;
    p.startColor = kSparkColor;
    return o;
  });
}

}  // namespace

void BuildHandContacts(LevelContext& context) {
  Scene& s = context.scene;
  Transform& player = context.player.transform();

  // The aim point moves with the character, so the punches follow the steering.
  context.target.transform().SetParent(&player, true);

  SceneObject& aiming = s.CreateObject("AimingTrigger", &player);
  aiming.transform().SetLocalPosition(kAimingCenter);
  // A body of its own: without it the volume would join whatever body the character carries, and that
  // body's contact rules would hear everything the aiming trigger touches.
  AddKinematicBody(aiming);
  AddTriggerBox(aiming, {0, 0, 0}, kAimingSize);
  PunchPositionController& controller = aiming.AddComponent<PunchPositionController>();
  controller.Target = &context.target;

  AudioManager* audio = s.FindObjectOfType<AudioManager>();
  const PrefabRef hitParticle = HitParticleTemplate();
  PlayerAttackBehaviour* attack = context.attack;
  if (!attack) return;
  for (const Ref<PlayerArm>& arm : {attack->rightArm, attack->leftArm}) {
    if (!arm || !arm->handCollider) continue;
    // On the fist itself, beside its trigger: the hand's contacts come to this object.
    LeftHandDetection& hand = arm->handCollider->gameObject().AddComponent<LeftHandDetection>();
    hand.audioManager = audio;
    hand.punchTarget = &controller;
    hand.ps = hitParticle;
    hand.numberTemplate.color = kNumberColor;
  }
}
