#include "game/scenes/PickupPrefab.h"

#include "game/scenes/BurstEffect.h"
#include "game/scenes/PhysicsParts.h"

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "game/flow/GameManager.h"
#include "game/run/Bomb.h"
#include "game/run/Gold.h"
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

constexpr Color kBombColor{0.12f, 0.12f, 0.14f, 1};
constexpr Color kFuseColor{1.f, 0.45f, 0.1f, 1};
constexpr Color kGoldColor{1.f, 0.8f, 0.15f, 1};
constexpr Color kBlastColor{1.f, 0.5f, 0.1f, 1};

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
}
