#include "game/scenes/GroundPrefab.h"

#include "engine/anim/Animator.h"
#include "engine/ComponentApi.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraRig.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/arm/CameraShake.h"
#include "game/arm/FinishManager.h"
#include "game/arm/GroundController.h"
#include "game/arm/HandController.h"
#include "game/arm/MovementHandler.h"
#include "game/scenes/GameAssets.h"
#include "game/scenes/LevelContext.h"

using namespace engine;

namespace {

MaterialRef ArrowMaterial(const std::string& name, Color color, const SteeringConfig::Ground& ground,
                          float stripWidth) {
  auto m = std::make_shared<Material>(name, color, ground.texture);
  // One arrow tile per strip width along the track, so the arrows keep their shape on any length.
  m->mainTextureScale = Vector2(1, ground.length / stripWidth);
  return m;
}

MeshRenderer& Strip(Scene& s, const std::string& name, Transform& parent, Vector3 localPosition, float width,
                    float length, MaterialRef material) {
  SceneObject& o = s.CreateObject(name, &parent);
  o.transform().SetLocalPosition(localPosition);
  MeshRenderer& r = o.AddComponent<MeshRenderer>();
  r.mesh = MeshKind::Plane;
  r.size = Vector3(width, 1, length);
  r.SetSharedMaterial(std::move(material));
  return r;
}

void BuildGround(LevelContext& c) {
  const SteeringConfig::Ground& g = c.assets.steering.ground;
  Scene& s = c.scene;
  SceneObject& ground = s.CreateObject("Ground");
  ground.transform().SetPosition({c.player.transform().position().x, 0, g.startZ + g.length * 0.5f});

  const float lane = g.width * 0.12f;
  GroundController& controller = ground.AddComponent<GroundController>();
  controller.arrowMaterial = ArrowMaterial("arrowMaterial", Color(0.36f, 0.38f, 0.46f), g, g.width);
  controller.arrowMaterialBuff = ArrowMaterial("arrowMaterialBuff", Color(0.3f, 0.85f, 1.f), g, lane);
  controller.arrowMaterialBuff1 = ArrowMaterial("arrowMaterialBuff1", Color(1.f, 0.8f, 0.2f), g, lane);
  controller.arrowMaterialBuff2 = ArrowMaterial("arrowMaterialBuff2", Color(1.f, 0.8f, 0.2f), g, lane);
  controller.arrowMaterialBuff3 = ArrowMaterial("arrowMaterialBuff3", Color(0.3f, 0.85f, 1.f), g, lane);
  controller.offsetX = g.offsetX;

  MeshRenderer& track = ground.AddComponent<MeshRenderer>();
  track.mesh = MeshKind::Plane;
  track.size = Vector3(g.width, 1, g.length);
  track.SetSharedMaterial(controller.arrowMaterial);

  // The lanes lie a hair above the track so they never flicker into it. The two side lanes lie turned
  // round, which is why their offsets run the other way.
  const float lift = 0.01f;
  const float half = g.length * 0.5f;
  Strip(s, "ArrowBuff", ground.transform(), {0, lift, -half * 0.5f}, lane, half, controller.arrowMaterialBuff);
  Strip(s, "ArrowBuff3", ground.transform(), {0, lift, half * 0.5f}, lane, half, controller.arrowMaterialBuff3);
  const float side = g.width * 0.5f - lane;
  MeshRenderer& left =
      Strip(s, "ArrowBuff1", ground.transform(), {-side, lift, 0}, lane, g.length, controller.arrowMaterialBuff1);
  MeshRenderer& right =
      Strip(s, "ArrowBuff2", ground.transform(), {side, lift, 0}, lane, g.length, controller.arrowMaterialBuff2);
  left.transform().SetLocalRotation(AngleAxis(180, {0, 1, 0}));
  right.transform().SetLocalRotation(AngleAxis(180, {0, 1, 0}));
}

void BuildSteering(LevelContext& c) {
  const SteeringConfig& config = c.assets.steering;
  MovementHandler& steering = c.player.AddComponent<MovementHandler>();
  steering.player = &c.player.transform();
  steering.swerveRangeMin = config.swerveRangeMin;
  steering.swerveRangeMax = config.swerveRangeMax;
  steering.swerveSpeed = config.swerveSpeed;
}

void BuildCursorHand(LevelContext& c) {
  const SteeringConfig::Hand& h = c.assets.steering.hand;
  Scene& s = c.scene;

  // The interface camera sees the canvas as it is laid out: one world unit per screen pixel, origin at
  // the bottom left, so the world point under the pointer is where the hand belongs.
  SceneObject& uiCameraObject = s.CreateObject("UICamera");
  Camera& uiCamera = uiCameraObject.AddComponent<Camera>();
  uiCamera.orthographic = true;
  uiCamera.orthographicSize = static_cast<float>(Screen::height()) * 0.5f;
  uiCamera.depth = 1;
  uiCameraObject.transform().SetPosition(
      {static_cast<float>(Screen::width()) * 0.5f, static_cast<float>(Screen::height()) * 0.5f, -100.f});

  // Its own canvas under the level screen's: the hand points into the world and stays below the interface,
  // so no panel, label or prize amount is ever drawn over by it; it never catches a press.
  SceneObject& canvasObject = s.CreateObject("CursorCanvas");
  RectTransform::Ensure(canvasObject);
  canvasObject.AddComponent<Canvas>().sortingOrder = -1;
  CanvasScaler& scaler = canvasObject.AddComponent<CanvasScaler>();
  if (const CanvasScaler* screenScaler = c.canvas.GetComponent<CanvasScaler>()) {
    scaler.SetReferenceResolution(screenScaler->referenceResolution());
    scaler.SetMatchWidthOrHeight(screenScaler->matchWidthOrHeight());
  }

  SceneObject& hand = s.CreateObject("CursorHand", &canvasObject.transform());
  RectTransform& rect = RectTransform::Ensure(hand);
  rect.SetSizeDelta({520, 520});
  rect.SetPivot({0.45f, 0.9f});  // the fingertip sits on the pointer
  Image& picture = hand.AddComponent<Image>();
  picture.sprite = h.sprite;
  picture.raycastTarget = false;
  picture.preserveAspect = true;
  Animator& animator = hand.AddComponent<Animator>();
  animator.AddBool("isHolding");

  HandController& controller = hand.AddComponent<HandController>();
  controller._animator = &animator;
  controller._hideMouse = h.hideMouse;
  controller._swayActive = h.swayActive;
  controller.intensity = h.intensity;
  controller.smooth = h.smooth;
  controller.UICamera = &uiCamera;
}

void BuildRunCameraRig(LevelContext& c) {
  const SteeringConfig::CameraSettings& cam = c.assets.steering.camera;
  CameraRig& rig = c.runCamera.AddComponent<CameraRig>();
  rig.follow = &c.player.transform();
  rig.followOffset = c.runCamera.transform().position() - c.player.transform().position();
  rig.damping = cam.damping;
  rig.noise.positionAmplitude = cam.noisePositionAmplitude;
  rig.noise.rotationAmplitude = cam.noiseRotationAmplitude;
  rig.noise.frequency = cam.noiseFrequency;
  c.runCamera.AddComponent<CameraShake>();
}

}  // namespace

void BuildSteeringAndGround(LevelContext& context) {
  BuildGround(context);
  BuildSteering(context);
  BuildCursorHand(context);
  BuildRunCameraRig(context);
  // The cubes are listed by the finish zone's own builder; the manager registers when the zone shows.
  context.finishZone.AddComponent<FinishManager>();
}
