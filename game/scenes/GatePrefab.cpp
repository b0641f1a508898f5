#include "game/scenes/GatePrefab.h"

#include "game/scenes/BurstEffect.h"
#include "game/scenes/PhysicsParts.h"

#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/flow/GameManager.h"
#include "game/run/Multiplier.h"
#include "game/scenes/LevelContext.h"

#include <memory>

using namespace engine;

namespace {

// The doors: 3 units wide, 2.5 high, a thin slab standing on the track.
constexpr Vector3 kDoorSize{3.f, 2.5f, 0.2f};
constexpr Color kGreenDoor{0.15f, 0.85f, 0.3f, 0.75f};
constexpr Color kRedDoor{0.9f, 0.15f, 0.15f, 0.75f};
constexpr Color kGreenBuff{0.2f, 1.f, 0.3f, 1.f};
constexpr Color kRedBuff{1.f, 0.2f, 0.2f, 1.f};
// The root turns its left (-x) toward -z, the way to the player.
constexpr float kTrackYaw = 270.f;
// Labels are laid out in canvas-like units and scaled down into the world.
constexpr float kLabelScale = 0.02f;
// In front of the doors, on the player's side.
constexpr float kLabelDepth = -0.15f;

Text& AddLabel(Scene& s, const std::string& name, Transform& parent, const std::string& text, int fontSize,
               float height) {
  SceneObject& o = s.CreateObject(name, &parent);
  o.transform().SetLocalPosition({0, height, kLabelDepth});
  o.transform().SetLocalScale(Vector3(kLabelScale));
  RectTransform::Ensure(o).SetSizeDelta({kDoorSize.x / kLabelScale, fontSize * 1.2f});
  Text& label = o.AddComponent<Text>();
  label.text = text;
  label.fontSize = fontSize;
  label.alignment = TextAnchor::MiddleCenter;
  label.color = Color::White();
  // A label in the world must never catch the taps meant for the level screen.
  label.raycastTarget = false;
  return label;
}

SceneObject& AddDoor(Scene& s, const std::string& name, Transform& parent, const Color& color) {
  SceneObject& door = s.CreateObject(name, &parent);
  door.transform().SetLocalPosition({0, kDoorSize.y / 2, 0});
  MeshRenderer& mesh = door.AddComponent<MeshRenderer>();
  mesh.mesh = MeshKind::Box;
  mesh.size = kDoorSize;
  mesh.SetSharedMaterial(std::make_shared<Material>(name, color));
  return door;
}

}  // namespace

Multiplier& BuildGate(Scene& s, const LevelData::Gate& placement, const std::string& name) {
  // Designer fields go in before Awake and OnEnable run, also when a gate is added to a running scene.
  Scene::BuildScope scope(s);

  SceneObject& root = s.CreateObject(name);
  root.SetTag("Wall");
  root.transform().SetPosition({placement.x, 0, placement.z});
  root.transform().SetRotation(Euler(0, kTrackYaw, 0));
  AddKinematicBody(root);
  // The root's own axes: x runs along the track, z across it.
  const Vector3 slab{kDoorSize.z + 0.1f, kDoorSize.y, kDoorSize.x};
  const Vector3 slabCenter{0, kDoorSize.y / 2, 0};
  AddBox(root, slabCenter, slab, false);

  SceneObject& detection = s.CreateObject("Detection", &root.transform());
  detection.SetTag("Detection");
  AddTriggerBox(detection, slabCenter, slab);

  SceneObject& collect = s.CreateObject("Collect", &root.transform());
  collect.SetTag("Collect");
  AddTriggerBox(collect, slabCenter, slab);

  SceneObject& model = s.CreateObject("Model", &root.transform());
  model.transform().SetLocalRotation(Euler(0, -kTrackYaw, 0));
  SceneObject& green = AddDoor(s, "GreenDoor", model.transform(), kGreenDoor);
  SceneObject& red = AddDoor(s, "RedDoor", model.transform(), kRedDoor);
  Text& door = AddLabel(s, "DoorText", model.transform(), "", 64, 1.2f);
  Text& plus = AddLabel(s, "PlusText", model.transform(), "", 40, 2.9f);
  SceneObject& punchRate = AddLabel(s, "PunchRateText", model.transform(), "Punch Rate", 40, 2.0f).gameObject();
  SceneObject& year = AddLabel(s, "YearText", model.transform(), "Year", 40, 2.0f).gameObject();
  SceneObject& gold = AddLabel(s, "GoldText", model.transform(), "Gold", 40, 2.0f).gameObject();
  // Set-up shows the caption of the gate's kind.
  punchRate.SetActive(false);
  year.SetActive(false);
  gold.SetActive(false);
  ParticleSystem& ring = AddBurst(s, "RingParticle", model.transform(), {0, kDoorSize.y / 2, kLabelDepth},
                                  Color::White(), 24);
  ParticleSystem& buff = AddBurst(s, "BuffParticle", root.transform(), {0, kDoorSize.y / 2, 0}, kGreenBuff, 16);

  Multiplier& gate = root.AddComponent<Multiplier>();
  gate.doorText = &door;
  gate.plusText = &plus;
  gate.punchRateText = &punchRate;
  gate.yearText = &year;
  gate.GoldText = &gold;
  gate.greenDoor = &green;
  gate.redDoor = &red;
  gate.ringParticle = &ring;
  gate.buffParticle = &buff;
  gate.isSetManuel = placement.setByHand;
  if (placement.setByHand) {
    gate.Doorstate = placement.kind;
    gate.MultiplierDoorstate = placement.sign;
    gate.textValue = placement.value;
    gate.plusValue = placement.step;
  }
  return gate;
}

void BuildGates(LevelContext& context) {
  Scene& s = context.scene;
  GameManager& gm = context.gameManager;
  Transform& player = context.player.transform();
  if (!gm.greenBuff) gm.greenBuff = &AddBurst(s, "GreenBuff", player, {0, 1.5f, 0}, kGreenBuff, 40);
  if (!gm.redBuff) gm.redBuff = &AddBurst(s, "RedBuff", player, {0, 1.5f, 0}, kRedBuff, 40);
  for (size_t i = 0; i < context.level.gates.size(); ++i)
    BuildGate(s, context.level.gates[i], "Gate" + std::to_string(i));
}
