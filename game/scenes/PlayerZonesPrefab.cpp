#include "game/scenes/PlayerZonesPrefab.h"

#include "game/scenes/BurstEffect.h"
#include "game/scenes/PhysicsParts.h"
#include "game/scenes/PopupPrefab.h"

#include "engine/anim/Animator.h"
#include "engine/render/Material.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "game/arm/CameraShake.h"
#include "game/run/BuffDetection.h"
#include "game/run/FallObjectController.h"
#include "game/run/PlayerDetection.h"
#include "game/scenes/LevelContext.h"
#include "game/scenes/LevelData.h"

#include <string>

using namespace engine;

namespace {

// In front of the character, where a punched object hovers once the punches come quickly (the knock-back
// and the slide balance near there): anything that gets this close is taken. Narrow, so the player steers
// into what it wants to take.
constexpr Vector3 kBuffZoneCenter{0, 1.2f, 5.0f};
constexpr Vector3 kBuffZoneSize{0.6f, 2.4f, 1.2f};
// Around the body; no wider than the buff zone (see the header).
constexpr Vector3 kBodyTriggerCenter{0, 1.2f, 0};
constexpr Vector3 kBodyTriggerSize{0.5f, 2.4f, 0.6f};

// The fall zone spans the track and some, so nothing slides past it.
constexpr Vector3 kFallZoneSize{30.f, 12.f, 2.f};
constexpr Color kPunchFlash{1.f, 1.f, 1.f, 1.f};

// Popups: one for every gate and bomb, and a few spares for a designer who adds objects at run time.
constexpr size_t kSparePopups = 4;

// A trigger volume that moves with the player, with a body of its own (the character's would hear its
// contacts otherwise) and the rule that handles them.
template <class Rule>
Rule& BuildPlayerZone(Scene& s, const std::string& name, Transform& player, const Vector3& center, const Vector3& size) {
  Scene::BuildScope scope(s);
  SceneObject& zone = s.CreateObject(name, &player);
  AddKinematicBody(zone);
  AddTriggerBox(zone, center, size);
  return zone.AddComponent<Rule>();
}

}  // namespace

BuffDetection& BuildBuffZone(Scene& s, Transform& player) {
  return BuildPlayerZone<BuffDetection>(s, "BuffZone", player, kBuffZoneCenter, kBuffZoneSize);
}

FallObjectController& BuildFallZone(Scene& s, Transform& player, float behind) {
  Scene::BuildScope scope(s);
  SceneObject& zone = s.CreateObject("FallZone");
  const Vector3 at = player.position();
  zone.transform().SetPosition({at.x, 0, at.z - behind - kFallZoneSize.z / 2});
  // Kinematic, so that it meets track objects whose tagged collider has no body of its own.
  AddKinematicBody(zone);
  AddTriggerBox(zone, {0, kFallZoneSize.y / 2 - 2.f, 0}, kFallZoneSize);

  // The flash of the enemy's blow, at the character.
  ParticleSystem& punch = AddBurst(s, "PunchParticle", player, {0, 1.2f, 0.4f}, kPunchFlash, 30);

  FallObjectController& controller = zone.AddComponent<FallObjectController>();
  controller.punchPs = &punch;
  return controller;
}

PlayerDetection& BuildPlayerTrigger(Scene& s, Transform& player) {
  return BuildPlayerZone<PlayerDetection>(s, "PlayerDetection", player, kBodyTriggerCenter, kBodyTriggerSize);
}

PlayerDetection& BuildPlayerDetection(LevelContext& context) {
  Scene& s = context.scene;
  Transform& player = context.player.transform();
  Scene::BuildScope scope(s);  // the fields go in before its Awake
  PlayerDetection& detection = BuildPlayerTrigger(s, player);
  detection.Text = BuildPopups(s, context.canvas, context.level.gates.size() + context.level.bombs.size() + kSparePopups);
  detection.camShake = context.runCamera.GetComponent<CameraShake>();
  // The character's layout: child 0 carries the animator, its child 1 the body renderer.
  if (player.childCount() > 0) {
    Transform& character = player.GetChild(0);
    detection.playerAnim = character.gameObject().GetComponent<Animator>();
    if (Animator* animator = detection.playerAnim.get()) animator->AddTrigger("Hit");
    if (character.childCount() > 1) {
      if (SkinnedMeshRenderer* skin = character.GetChild(1).gameObject().GetComponent<SkinnedMeshRenderer>()) {
        detection.characterSkinned = skin;
        if (const MaterialRef& m = skin->sharedMaterial()) detection.characterOriginalColor = m->color;
      }
    }
  }
  return detection;
}

void BuildPlayerZones(LevelContext& context) {
  BuildBuffZone(context.scene, context.player.transform());
  BuildPlayerDetection(context);
  BuildFallZone(context.scene, context.player.transform());
}
