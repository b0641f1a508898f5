#include "game/scenes/PickupPrefab.h"

#include "game/scenes/BurstEffect.h"
#include "game/scenes/PhysicsParts.h"

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/arm/CameraShake.h"
#include "game/flow/GameManager.h"
#include "game/run/Bomb.h"
#include "game/run/BuffDetection.h"
#include "game/run/Gold.h"
#include "game/run/GoldText.h"
#include "game/run/PlayerDetection.h"
#include "game/scenes/GameAssets.h"
#include "game/scenes/LevelContext.h"

using namespace engine;

namespace {

// The root turns its left (-x) toward -z, the way to the player, as a gate's does.
constexpr float kTrackYaw = 270.f;
constexpr float kBodyRadius = 0.45f;
constexpr float kBodyHeight = 0.6f;  // the body floats a little above the track
// Contact boxes of a pickup, in the root's own axes (x along the track, z across it).
constexpr Vector3 kContactBox{1.0f, 1.2f, 1.0f};

// In front of the character, where a punched object hovers once the punches come quickly (the knock-back
// and the slide balance near there): anything that gets this close is taken. Narrow, so the player steers
// into what it wants to take.
constexpr Vector3 kBuffZoneCenter{0, 1.2f, 5.0f};
constexpr Vector3 kBuffZoneSize{0.6f, 2.4f, 1.2f};
// Around the body; no wider than the buff zone (see the header).
constexpr Vector3 kBodyTriggerCenter{0, 1.2f, 0};
constexpr Vector3 kBodyTriggerSize{0.5f, 2.4f, 0.6f};

constexpr Color kBombColor{0.12f, 0.12f, 0.14f, 1};
constexpr Color kFuseColor{1.f, 0.45f, 0.1f, 1};
constexpr Color kGoldColor{1.f, 0.8f, 0.15f, 1};
constexpr Color kBlastColor{1.f, 0.5f, 0.1f, 1};

// Popups: one for every gate and bomb, and a few spares for a designer who adds objects at run time.
constexpr size_t kSparePopups = 4;
// The popup's own animation works in small units; the holder scales it into the canvas (about 5400 tall).
constexpr float kPopupScale = 200.f;
constexpr float kPopupHeight = 900.f;  // above the canvas centre
constexpr int kPopupFontSize = 260;

// The parts both pickups share: root with its body and contact colliders, in the child order of the header.
struct PickupParts {
  SceneObject& root;
  SceneObject& body;
};

PickupParts BuildPickupFrame(Scene& s, const LevelData::Pickup& placement, const std::string& name,
                             const std::string& tag, MeshKind mesh, const Color& color) {
  SceneObject& root = s.CreateObject(name);
  root.SetTag(tag);
  root.transform().SetPosition({placement.x, 0, placement.z});
  root.transform().SetRotation(Euler(0, kTrackYaw, 0));
  // The root body carries the contact colliders, so the zones see them even when they have no body.
  AddKinematicBody(root);
  const Vector3 center{0, kBodyHeight, 0};
  // A trigger, so that the body falling out of it is never pushed by it.
  AddTriggerBox(root, center, kContactBox);

  SceneObject& body = s.CreateObject("Body", &root.transform());
  body.transform().SetLocalPosition(center);
  AddKinematicBody(body);
  SphereCollider& sphere = body.AddComponent<SphereCollider>();
  sphere.radius = kBodyRadius;
  sphere.isTrigger = true;
  MeshRenderer& look = body.AddComponent<MeshRenderer>();
  look.mesh = mesh;
  look.size = Vector3(2 * kBodyRadius);
  look.SetSharedMaterial(std::make_shared<Material>(name + "Body", color));

  SceneObject& detection = s.CreateObject("Detection", &root.transform());
  detection.SetTag("Detection");
  AddTriggerBox(detection, center, kContactBox);
  SceneObject& collect = s.CreateObject("Collect", &root.transform());
  collect.SetTag("Collect");
  AddTriggerBox(collect, center, kContactBox);
  return {root, body};
}

}  // namespace

Bomb& BuildBomb(Scene& s, const LevelData::Pickup& placement, std::shared_ptr<const AudioClip> blast,
                const std::string& name) {
  Scene::BuildScope scope(s);
  PickupParts parts = BuildPickupFrame(s, placement, name, "Bomb", MeshKind::Sphere, kBombColor);
  SceneObject& fuse = s.CreateObject("Fuse", &parts.body.transform());
  fuse.transform().SetLocalPosition({0, kBodyRadius, 0});
  MeshRenderer& fuseLook = fuse.AddComponent<MeshRenderer>();
  fuseLook.mesh = MeshKind::Cylinder;
  fuseLook.size = {0.08f, 0.25f, 0.08f};
  fuseLook.SetSharedMaterial(std::make_shared<Material>("Fuse", kFuseColor));

  ParticleSystem& burst = AddBurst(s, "BuffParticle", parts.root.transform(), {0, kBodyHeight, 0}, kBlastColor, 48, 0.4f);
  AudioSource& sound = burst.gameObject().AddComponent<AudioSource>();
  sound.playOnAwake = false;
  if (blast) sound.SetClip(std::move(blast));

  Bomb& bomb = parts.root.AddComponent<Bomb>();
  bomb.buffParticle = &burst;
  return bomb;
}

Gold& BuildGold(Scene& s, const LevelData::Pickup& placement, const std::string& name) {
  Scene::BuildScope scope(s);
  PickupParts parts = BuildPickupFrame(s, placement, name, "Gold", MeshKind::Cylinder, kGoldColor);
  parts.body.transform().SetLocalRotation(Euler(0, 0, 90));  // a coin standing on its rim
  parts.body.AddComponent<Animator>();
  ParticleSystem& sparkle = AddBurst(s, "BuffParticle", parts.root.transform(), {0, kBodyHeight, 0}, kGoldColor, 32, 0.4f);
  Gold& gold = parts.root.AddComponent<Gold>();
  gold.buffParticle = &sparkle;
  return gold;
}

BuffDetection& BuildBuffZone(Scene& s, Transform& player) {
  Scene::BuildScope scope(s);
  SceneObject& zone = s.CreateObject("BuffZone", &player);
  AddKinematicBody(zone);
  AddTriggerBox(zone, kBuffZoneCenter, kBuffZoneSize);
  return zone.AddComponent<BuffDetection>();
}

std::vector<Ref<SceneObject>> BuildPopups(Scene& s, Transform& canvas, size_t count) {
  Scene::BuildScope scope(s);
  SceneObject& holder = s.CreateObject("Popups", &canvas);
  RectTransform& area = RectTransform::Ensure(holder);
  area.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
  area.SetAnchoredPosition({0, kPopupHeight});
  area.SetSizeDelta({0, 0});
  std::vector<Ref<SceneObject>> popups;
  for (size_t i = 0; i < count; ++i) {
    SceneObject& popup = s.CreateObject("Popup" + std::to_string(i), &holder.transform());
    RectTransform::Ensure(popup).SetSizeDelta({0, 0});
    popup.transform().SetLocalScale(Vector3(kPopupScale));
    SceneObject& animated = s.CreateObject("Holder", &popup.transform());
    SceneObject& labelObject = s.CreateObject("Label", &animated.transform());
    // Back to canvas units inside the scaled holder.
    labelObject.transform().SetLocalScale(Vector3(2.f / kPopupScale));
    RectTransform::Ensure(labelObject).SetSizeDelta({3000, kPopupFontSize * 1.3f});
    Text& label = labelObject.AddComponent<Text>();
    label.fontSize = kPopupFontSize;
    label.alignment = TextAnchor::MiddleCenter;
    label.raycastTarget = false;
    SceneObject& iconObject = s.CreateObject("Icon", &animated.transform());
    iconObject.transform().SetLocalScale(Vector3(2.f / kPopupScale));
    iconObject.transform().SetLocalPosition({0, -1.2f, 0});
    RectTransform::Ensure(iconObject).SetSizeDelta({600, 60});
    Image& icon = iconObject.AddComponent<Image>();
    icon.color = Color{0, 0, 0, 0.35f};
    icon.raycastTarget = false;
    animated.AddComponent<GoldText>();
    popup.SetActive(false);
    popups.emplace_back(&popup);
  }
  return popups;
}

void BuildPickups(LevelContext& context) {
  Scene& s = context.scene;
  GameManager& gm = context.gameManager;
  Transform& player = context.player.transform();
  if (!gm.goldParticle) gm.goldParticle = &AddBurst(s, "GoldParticle", player, {0, 1.5f, 0}, kGoldColor, 40, 0.4f);

  std::shared_ptr<const AudioClip> blast;
  for (const SoundEntry& e : context.assets.sounds.sounds)
    if (e.name == "bombBlast") blast = e.clip;

  for (size_t i = 0; i < context.level.bombs.size(); ++i)
    BuildBomb(s, context.level.bombs[i], blast, "Bomb" + std::to_string(i));
  for (size_t i = 0; i < context.level.golds.size(); ++i)
    BuildGold(s, context.level.golds[i], "Gold" + std::to_string(i));

  BuildBuffZone(s, player);

  Scene::BuildScope scope(s);
  SceneObject& body = s.CreateObject("PlayerDetection", &player);
  AddKinematicBody(body);
  AddTriggerBox(body, kBodyTriggerCenter, kBodyTriggerSize);
  PlayerDetection& detection = body.AddComponent<PlayerDetection>();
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
}
