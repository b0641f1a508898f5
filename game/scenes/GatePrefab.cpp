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

// The doors: 3 units wide, 2.5 high, a thin slab standing on the track (the colliders' size too).
constexpr Vector3 kDoorSize{3.f, 2.5f, 0.2f};
// A door is a frame (two posts and a lintel) around a face; both take the colour of the gate's sign, the
// frame a darker shade, and neither lets the track behind show through: a row of gates further down stays
// behind the row in front, labels and all.
constexpr float kFrameWidth = 0.2f;
constexpr float kFrameDepth = 0.26f;
constexpr float kFaceDepth = 0.1f;
constexpr Color kGreenDoor{0.15f, 0.72f, 0.3f, 1.f};
constexpr Color kGreenFrame{0.06f, 0.36f, 0.14f, 1.f};
constexpr Color kRedDoor{0.86f, 0.17f, 0.17f, 1.f};
constexpr Color kRedFrame{0.45f, 0.06f, 0.06f, 1.f};
constexpr Color kGreenBuff{0.2f, 1.f, 0.3f, 1.f};
constexpr Color kRedBuff{1.f, 0.2f, 0.2f, 1.f};
// The root turns its left (-x) toward -z, the way to the player.
constexpr float kTrackYaw = 270.f;
// Labels are laid out in canvas-like units and scaled down into the world.
constexpr float kLabelScale = 0.02f;
// In front of the doors, on the player's side.
constexpr float kLabelDepth = -0.15f;
// The face inside the frame, and the room the labels have on it: each label's rectangle lies within the
// face, and a label too wide for it shrinks to fit, so no text reaches past its own door.
constexpr float kFaceWidth = kDoorSize.x - 2.f * kFrameWidth;
constexpr float kFaceHeight = kDoorSize.y - kFrameWidth;
constexpr float kLabelWidth = kFaceWidth - 0.2f;

// One label of the door: its font size and the height of its middle above the track. From the top: the
// punch step, the caption of the kind, the value in large figures.
struct LabelPlace {
  int fontSize;
  float height;
};
constexpr LabelPlace kPlusPlace{22, 2.03f};
constexpr LabelPlace kCaptionPlace{24, 1.47f};
constexpr LabelPlace kValuePlace{46, 0.62f};

Text& AddLabel(Scene& s, const std::string& name, Transform& parent, const std::string& text, LabelPlace place) {
  SceneObject& o = s.CreateObject(name, &parent);
  o.transform().SetLocalPosition({0, place.height, kLabelDepth});
  o.transform().SetLocalScale(Vector3(kLabelScale));
  RectTransform::Ensure(o).SetSizeDelta({kLabelWidth / kLabelScale, place.fontSize * 1.2f});
  Text& label = o.AddComponent<Text>();
  label.text = text;
  label.fontSize = place.fontSize;
  label.alignment = TextAnchor::MiddleCenter;
  label.color = Color::White();
  label.bestFit = true;
  // A label in the world must never catch the taps meant for the level screen.
  label.raycastTarget = false;
  return label;
}

void AddBlock(Scene& s, const std::string& name, Transform& parent, const Vector3& centre, const Vector3& size,
              const MaterialRef& material) {
  SceneObject& block = s.CreateObject(name, &parent);
  block.transform().SetLocalPosition(centre);
  MeshRenderer& mesh = block.AddComponent<MeshRenderer>();
  mesh.mesh = MeshKind::Box;
  mesh.size = size;
  mesh.SetSharedMaterial(material);
}

// The door object carries the face; its frame hangs under it, so showing or hiding the door does both.
SceneObject& AddDoor(Scene& s, const std::string& name, Transform& parent, const Color& face, const Color& frame) {
  SceneObject& door = s.CreateObject(name, &parent);
  door.transform().SetLocalPosition({0, kFaceHeight / 2, 0});
  MeshRenderer& mesh = door.AddComponent<MeshRenderer>();
  mesh.mesh = MeshKind::Box;
  mesh.size = {kFaceWidth, kFaceHeight, kFaceDepth};
  mesh.SetSharedMaterial(std::make_shared<Material>(name, face));

  const MaterialRef frameMaterial = std::make_shared<Material>(name + "Frame", frame);
  Transform& t = door.transform();
  const float postX = (kDoorSize.x - kFrameWidth) / 2;
  const float postY = (kDoorSize.y - kFaceHeight) / 2;  // posts stand on the track, the face is lower
  for (float side : {-1.f, 1.f})
    AddBlock(s, side < 0 ? "LeftPost" : "RightPost", t, {side * postX, postY, 0},
             {kFrameWidth, kDoorSize.y, kFrameDepth}, frameMaterial);
  AddBlock(s, "Lintel", t, {0, kDoorSize.y - kFaceHeight / 2 - kFrameWidth / 2, 0},
           {kFaceWidth, kFrameWidth, kFrameDepth}, frameMaterial);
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
  SceneObject& green = AddDoor(s, "GreenDoor", model.transform(), kGreenDoor, kGreenFrame);
  SceneObject& red = AddDoor(s, "RedDoor", model.transform(), kRedDoor, kRedFrame);
  Text& door = AddLabel(s, "DoorText", model.transform(), "", kValuePlace);
  Text& plus = AddLabel(s, "PlusText", model.transform(), "", kPlusPlace);
  SceneObject& punchRate = AddLabel(s, "PunchRateText", model.transform(), "Punch Rate", kCaptionPlace).gameObject();
  SceneObject& year = AddLabel(s, "YearText", model.transform(), "Year", kCaptionPlace).gameObject();
  SceneObject& gold = AddLabel(s, "GoldText", model.transform(), "Gold", kCaptionPlace).gameObject();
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
