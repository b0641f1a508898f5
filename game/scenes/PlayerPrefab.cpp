#include "game/scenes/PlayerPrefab.h"

#include "engine/anim/Animator.h"
#include "engine/anim/JointPoseDriver.h"
#include "engine/ComponentApi.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/TubeRenderer.h"
#include "game/arm/PlayerArm.h"
#include "game/arm/PlayerAttackBehaviour.h"
#include "game/flow/GameManager.h"
#include "game/flow/InGameUI.h"
#include "game/scenes/ArmsConfig.h"
#include "game/scenes/GameAssets.h"
#include "game/scenes/LevelContext.h"

#include <memory>
#include <string>

using namespace engine;

namespace {

constexpr const char* kWindUpRight = "WindUpRight";
constexpr const char* kWindUpLeft = "WindUpLeft";
// The arm's radius at the wrist as a share of its radius at the shoulder.
constexpr float kWristTaper = 0.7f;

// The rotation that turns the up axis (0, 1, 0) onto `direction`: the rig's joints and segment bones all
// have their up axis along the limb.
Quaternion UpAlong(Vector3 direction) {
  const Vector3 from(0, 1, 0);
  const Vector3 to = glm::normalize(direction);
  const float d = glm::dot(from, to);
  if (d > 0.99999f) return Identity();
  if (d < -0.99999f) return AngleAxis(180.f, Vector3(0, 0, 1));
  return glm::normalize(glm::angleAxis(std::acos(d), glm::normalize(glm::cross(from, to))));
}

Vector3 Mirror(Vector3 v, bool right) { return right ? v : Vector3(-v.x, v.y, v.z); }

struct ArmJoints {
  Transform* upperArm = nullptr;
  Transform* forearm = nullptr;
  Transform* hand = nullptr;
};

// Upper arm hanging down and out, forearm reaching forward: the guard the character keeps between punches.
// The wind-up pulls the elbow back and raises the fist.
struct ArmPose {
  Vector3 upperArm;
  Vector3 forearm;
};
constexpr ArmPose kRestPose{{0.25f, -0.8f, 0.45f}, {-0.1f, 0.15f, 1.f}};
constexpr ArmPose kWindUpPose{{0.35f, -0.55f, -0.5f}, {0.05f, 0.45f, 1.f}};

ArmJoints BuildJoints(Scene& s, Transform& chest, const ArmsConfig& c, bool right, JointPoseDriver& driver) {
  const std::string side = right ? "Right" : "Left";
  const Quaternion restUpper = UpAlong(Mirror(kRestPose.upperArm, right));
  const Quaternion restFore = glm::inverse(restUpper) * UpAlong(Mirror(kRestPose.forearm, right));
  const Quaternion windUpper = UpAlong(Mirror(kWindUpPose.upperArm, right));
  const Quaternion windFore = glm::inverse(windUpper) * UpAlong(Mirror(kWindUpPose.forearm, right));

  ArmJoints j;
  SceneObject& upper = s.CreateObject(side + "UpperArm", &chest);
  upper.transform().SetLocalPosition({right ? c.rightShoulder.x : -c.rightShoulder.x, 0, 0});
  upper.transform().SetLocalRotation(restUpper);
  SceneObject& fore = s.CreateObject(side + "Forearm", &upper.transform());
  fore.transform().SetLocalPosition({0, c.upperArmLength, 0});
  fore.transform().SetLocalRotation(restFore);
  SceneObject& hand = s.CreateObject(side + "HandJoint", &fore.transform());
  hand.transform().SetLocalPosition({0, c.forearmLength, 0});
  j.upperArm = &upper.transform();
  j.forearm = &fore.transform();
  j.hand = &hand.transform();

  const char* pose = right ? kWindUpRight : kWindUpLeft;
  driver.SetPose(driver.AddBone(*j.upperArm), pose, windUpper);
  driver.SetPose(driver.AddBone(*j.forearm), pose, windFore);
  return j;
}

PlayerArm& BuildArm(Scene& s, Transform& root, const ArmsConfig& c, bool right, const ArmJoints& joints,
                    const MaterialRef& skin, std::vector<Ref<SceneObject>>& hands) {
  const std::string side = right ? "Right" : "Left";
  SceneObject& armObject = s.CreateObject(side + "Arm", &root);
  PlayerArm& arm = armObject.AddComponent<PlayerArm>();
  arm.armBone = joints.upperArm;
  arm.forearmBone = joints.forearm;
  arm.handBone = joints.hand;
  arm.isRight = right;

  const int n = c.armBoneCount;
  for (int i = 0; i < n; ++i) {
    // Siblings, not a chain: each bone is placed in world space and swells on its own.
    SceneObject& bone = s.CreateObject(side + "ArmBone" + std::to_string(i), &armObject.transform());
    arm.armBones.emplace_back(&bone.transform());
  }
  // One rubber tube through every segment bone, thinning toward the wrist; it bows and stretches with the
  // bones and swells where they swell. Its closing cap stays inside the fist, which is several times wider.
  TubeRenderer& tube = armObject.AddComponent<TubeRenderer>();
  tube.bones.assign(arm.armBones.begin(), arm.armBones.end());
  tube.startRadius = c.armThickness * 0.5f;
  tube.endRadius = c.armThickness * 0.5f * kWristTaper;
  tube.SetSharedMaterial(skin);

  SceneObject& fist = arm.armBones.back()->gameObject();
  Rigidbody& body = fist.AddComponent<Rigidbody>();
  body.SetKinematic(true);
  body.SetUseGravity(false);
  SphereCollider& collider = fist.AddComponent<SphereCollider>();
  collider.isTrigger = true;
  collider.radius = c.fistRadius;
  collider.SetEnabled(false);  // only while the fist is out
  arm.handCollider = &collider;

  for (int era = 0; era < ArmsConfig::kHandModelCount; ++era) {
    SceneObject& model = s.CreateObject(side + "Hand" + std::to_string(era), &fist.transform());
    MeshRenderer& r = model.AddComponent<MeshRenderer>();
    r.mesh = MeshKind::Sphere;
    r.size = Vector3(2.f * c.fistRadius);
    r.SetSharedMaterial(std::make_shared<Material>(side + "Hand" + std::to_string(era), c.handColors[era]));
    // The years pick the model; the first era's shows until they do.
    model.SetActive(era == 0);
    hands.emplace_back(&model);
  }
  return arm;
}

}  // namespace

void BuildPlayerArms(LevelContext& context) {
  Scene& s = context.scene;
  const ArmsConfig& c = context.assets.arms;
  Transform& player = context.player.transform();

  // Child 0 carries the animator, its child 0 the skeleton with the body that a knock-out pushes, and its
  // child 1 the body renderer: the finish zone reaches them by these places.
  SceneObject& character = s.CreateObject("Character", &player);
  Animator& animator = character.AddComponent<Animator>();
  const int attackLayer = animator.AddLayer("Attack", 0.f);
  (void)attackLayer;  // index 1 = PlayerAttackBehaviour::kAttackLayer
  animator.AddTrigger(PlayerAttackBehaviour::kAttackTrigger);
  animator.AddBool(PlayerAttackBehaviour::kIsLeftBool, false);
  animator.AddFloat(PlayerAttackBehaviour::kAttackSpeedFloat, 1.f);
  // Made before the attack behaviour so that its LateUpdate poses the joints before the arms read them.
  JointPoseDriver& driver = character.AddComponent<JointPoseDriver>();
  driver.animator = &animator;

  SceneObject& armature = s.CreateObject("Armature", &character.transform());
  SceneObject& hips = s.CreateObject("Hips", &armature.transform());
  Rigidbody& hipsBody = hips.AddComponent<Rigidbody>();
  hipsBody.SetMass(60.f);
  hipsBody.SetKinematic(true);  // animated until the knock-out hands it to physics
  SceneObject& chest = s.CreateObject("Chest", &hips.transform());
  chest.transform().SetLocalPosition({0, c.rightShoulder.y, c.rightShoulder.z});

  SceneObject& bodyObject = s.CreateObject("Body", &character.transform());
  bodyObject.transform().SetLocalPosition({0, c.rightShoulder.y * 0.55f, 0});
  SkinnedMeshRenderer& body = bodyObject.AddComponent<SkinnedMeshRenderer>();
  body.mesh = MeshKind::Capsule;
  body.size = {c.rightShoulder.x * 1.6f, c.rightShoulder.y * 1.2f, c.rightShoulder.x * 1.2f};
  body.SetSharedMaterial(std::make_shared<Material>("Body", c.bodyColor));

  const ArmJoints rightJoints = BuildJoints(s, chest.transform(), c, true, driver);
  const ArmJoints leftJoints = BuildJoints(s, chest.transform(), c, false, driver);
  // The trigger pulses the wind-up for the punch's wind-up time (the pulse runs at "attackSpeed", as the
  // wait does); "isLeft" picks the arm.
  for (bool left : {false, true}) {
    JointPoseDriver::Channel ch;
    ch.pose = left ? kWindUpLeft : kWindUpRight;
    ch.layer = PlayerAttackBehaviour::kAttackLayer;
    ch.boolParameter = PlayerAttackBehaviour::kIsLeftBool;
    ch.boolValue = left;
    ch.triggerParameter = PlayerAttackBehaviour::kAttackTrigger;
    ch.pulseSeconds = c.punchAnimDelay;
    ch.speedParameter = PlayerAttackBehaviour::kAttackSpeedFloat;
    ch.smoothingRate = c.windUpSmoothing;
    driver.AddChannel(ch);
  }

  const MaterialRef skin = std::make_shared<Material>("Skin", c.skinColor);
  PlayerArm& rightArm = BuildArm(s, player, c, true, rightJoints, skin, context.rightHands);
  PlayerArm& leftArm = BuildArm(s, player, c, false, leftJoints, skin, context.leftHands);

  PlayerAttackBehaviour& attack = context.player.AddComponent<PlayerAttackBehaviour>();
  attack.side = SoldierSide::Player;
  attack.checkRange = c.checkRange;
  attack.animator = &animator;
  attack.isRightHand = c.startWithRightHand;
  attack.greyMat = std::make_shared<Material>("Grey", c.greyColor);
  attack.rightArm = &rightArm;
  attack.leftArm = &leftArm;
  attack.targetMoveCurve = c.targetMoveCurve;
  attack.punchAnimDelay = c.punchAnimDelay;
  attack.Target = &context.target;
  attack.isEnemy = false;

  context.attack = &attack;
  context.gameManager.A = &attack;
  context.ui.A = &attack;
}
