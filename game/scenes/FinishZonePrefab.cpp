#include "game/scenes/FinishZonePrefab.h"

#include "game/scenes/BurstEffect.h"
#include "game/scenes/PhysicsParts.h"

#include "engine/anim/Animator.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/TubeRenderer.h"
#include "game/arm/FinishManager.h"
#include "game/arm/PlayerArm.h"
#include "game/arm/PlayerAttackBehaviour.h"
#include "game/flow/GameManager.h"
#include "game/run/Enemy.h"
#include "game/run/FinishCube.h"
#include "game/scenes/ArmsConfig.h"
#include "game/scenes/GameAssets.h"
#include "game/scenes/LevelContext.h"
#include "game/scenes/LevelData.h"

#include <algorithm>
#include <array>
#include <memory>

using namespace engine;

namespace {

constexpr float kCubeSize = 1.6f;
// The root turns its left (-x) toward -z, the way to the player.
constexpr float kTrackYaw = 270.f;
constexpr std::array<Color, 3> kBoxColors{Color{0.62f, 0.4f, 0.2f, 1.f}, Color{0.35f, 0.5f, 0.75f, 1.f},
                                          Color{0.55f, 0.3f, 0.6f, 1.f}};
constexpr Color kTreasureColor{1.f, 0.8f, 0.15f, 1.f};
constexpr Color kLidColor{0.9f, 0.9f, 0.85f, 1.f};
constexpr Color kEnemyColor{0.85f, 0.25f, 0.2f, 1.f};
constexpr Color kEnemySkin{0.95f, 0.75f, 0.6f, 1.f};
constexpr Color kGold{1.f, 0.85f, 0.2f, 1.f};

// The enemy's figure, in its own units (it stands on the cube's top).
constexpr Vector3 kHipsSize{0.5f, 0.55f, 0.3f};
constexpr float kHipsHeight = 0.75f;
constexpr float kHeadRadius = 0.18f;
constexpr float kLegRadius = 0.1f;
constexpr float kLegLength = 0.5f;
constexpr float kShoulderX = 0.3f;
constexpr float kShoulderHeight = 0.95f;
constexpr float kUpperArmLength = 0.3f;
constexpr float kForearmLength = 0.3f;
constexpr float kArmThickness = 0.1f;
constexpr int kEnemyArmBones = 8;
constexpr float kLimbMass = 2.f;
// The limbs' colliders sit this far inside their meshes: a standing enemy's limbs touch neither each other
// nor its cube (a dozen trigger pairs a cube that nothing listens to, held every step), and the ragdoll
// starts without limbs stuck in one another.
constexpr float kLimbColliderGap = 0.03f;

MaterialRef Flat(const std::string& name, const Color& color) { return std::make_shared<Material>(name, color); }

SceneObject& Child(Scene& s, const std::string& name, Transform& parent, const Vector3& localPosition = {0, 0, 0}) {
  SceneObject& o = s.CreateObject(name, &parent);
  o.transform().SetLocalPosition(localPosition);
  return o;
}

MeshRenderer& AddMesh(SceneObject& o, MeshKind kind, const Vector3& size, const MaterialRef& material) {
  MeshRenderer& mesh = o.AddComponent<MeshRenderer>();
  mesh.mesh = kind;
  mesh.size = size;
  mesh.SetSharedMaterial(material);
  return mesh;
}

struct Joints {
  Transform* shoulder = nullptr;
  Transform* elbow = nullptr;
  Transform* hand = nullptr;
};

// The arm hangs forward from the shoulder: a fixed guard, since nothing animates the enemy's joints.
Joints BuildJoints(Scene& s, Transform& model, bool right) {
  const std::string side = right ? "Right" : "Left";
  Joints j;
  SceneObject& shoulder = Child(s, side + "Shoulder", model, {right ? kShoulderX : -kShoulderX, kShoulderHeight, 0});
  shoulder.transform().SetLocalRotation(Euler(60.f, 0, 0));  // the up axis leans forward
  SceneObject& elbow = Child(s, side + "Elbow", shoulder.transform(), {0, kUpperArmLength, 0});
  elbow.transform().SetLocalRotation(Euler(30.f, 0, 0));
  SceneObject& hand = Child(s, side + "Hand", elbow.transform(), {0, kForearmLength, 0});
  j.shoulder = &shoulder.transform();
  j.elbow = &elbow.transform();
  j.hand = &hand.transform();
  return j;
}

PlayerArm& BuildArm(Scene& s, Transform& enemy, const Joints& joints, bool right, const MaterialRef& skin) {
  SceneObject& armObject = Child(s, right ? "RightArm" : "LeftArm", enemy);
  PlayerArm& arm = armObject.AddComponent<PlayerArm>();
  arm.armBone = joints.shoulder;
  arm.forearmBone = joints.elbow;
  arm.handBone = joints.hand;
  arm.isRight = right;
  for (int i = 0; i < kEnemyArmBones; ++i) {
    // Siblings, each placed in world space by the arm.
    SceneObject& bone = Child(s, (right ? "RightArmBone" : "LeftArmBone") + std::to_string(i), armObject.transform());
    arm.armBones.emplace_back(&bone.transform());
  }
  AddMesh(arm.armBones.back()->gameObject(), MeshKind::Sphere, Vector3(kArmThickness * 1.8f), skin);
  // One tube through the bones, as the player's arms are drawn, so the punch stretches it instead of pulling
  // it apart into beads.
  TubeRenderer& tube = armObject.AddComponent<TubeRenderer>();
  tube.bones.assign(arm.armBones.begin(), arm.armBones.end());
  tube.startRadius = kArmThickness * 0.5f;
  tube.endRadius = kArmThickness * 0.4f;
  // Far down the track and small on screen: fewer rings than the player's arms.
  tube.sides = 8;
  tube.segmentsPerBone = 2;
  tube.SetSharedMaterial(skin);
  return arm;
}

void BuildEnemy(Scene& s, const ArmsConfig& arms, Transform& cube) {
  SceneObject& enemyObject = Child(s, "Enemy", cube, {0, kCubeSize, 0});
  // The cube's own axes run along the track; the enemy faces the player down it.
  enemyObject.transform().SetLocalRotation(Euler(0, 180.f - kTrackYaw, 0));

  SceneObject& model = Child(s, "Model", enemyObject.transform());
  Animator& animator = model.AddComponent<Animator>();
  animator.AddLayer("Attack", 0.f);  // index 1 = PlayerAttackBehaviour::kAttackLayer
  animator.AddBool("isRunning", true);
  animator.AddTrigger("Knock");
  animator.AddTrigger(PlayerAttackBehaviour::kAttackTrigger);
  animator.AddBool(PlayerAttackBehaviour::kIsLeftBool, false);
  animator.AddFloat(PlayerAttackBehaviour::kAttackSpeedFloat, 1.f);

  const MaterialRef cloth = Flat("EnemyCloth", kEnemyColor);
  const MaterialRef skin = Flat("EnemySkin", kEnemySkin);

  SceneObject& hips = Child(s, "Hips", model.transform(), {0, kHipsHeight, 0});
  AddKinematicBody(hips, kLimbMass * 3, true);
  BoxCollider& hipsBox = AddTriggerBox(hips, {0, 0, 0}, kHipsSize - Vector3(2 * kLimbColliderGap));
  SkinnedMeshRenderer& torso = hips.AddComponent<SkinnedMeshRenderer>();
  torso.mesh = MeshKind::Box;
  torso.size = kHipsSize;
  torso.SetSharedMaterial(cloth);

  SceneObject& head = Child(s, "Head", model.transform(), {0, kHipsHeight + kHipsSize.y / 2 + kHeadRadius, 0});
  AddKinematicBody(head, kLimbMass, true);
  SphereCollider& headCollider = head.AddComponent<SphereCollider>();
  headCollider.radius = kHeadRadius - kLimbColliderGap;
  headCollider.isTrigger = true;
  AddMesh(head, MeshKind::Sphere, Vector3(2 * kHeadRadius), skin);

  std::array<SkinnedMeshRenderer*, 2> legRenderers{};
  std::array<CapsuleCollider*, 2> legColliders{};
  for (int i = 0; i < 2; ++i) {
    const float x = i == 0 ? -0.13f : 0.13f;
    SceneObject& leg = Child(s, i == 0 ? "LegLeft" : "LegRight", model.transform(),
                             {x, kHipsHeight - kHipsSize.y / 2 - kLegLength / 2 + 0.02f, 0});
    AddKinematicBody(leg, kLimbMass, true);
    CapsuleCollider& capsule = leg.AddComponent<CapsuleCollider>();
    capsule.radius = kLegRadius - kLimbColliderGap;
    capsule.height = kLegLength - 2 * kLimbColliderGap;
    capsule.isTrigger = true;
    SkinnedMeshRenderer& r = leg.AddComponent<SkinnedMeshRenderer>();
    r.mesh = MeshKind::Capsule;
    r.size = {2 * kLegRadius, kLegLength, 2 * kLegRadius};
    r.SetSharedMaterial(cloth);
    legRenderers[static_cast<size_t>(i)] = &r;
    legColliders[static_cast<size_t>(i)] = &capsule;
  }

  const Joints right = BuildJoints(s, model.transform(), true);
  const Joints left = BuildJoints(s, model.transform(), false);
  PlayerArm& rightArm = BuildArm(s, enemyObject.transform(), right, true, skin);
  PlayerArm& leftArm = BuildArm(s, enemyObject.transform(), left, false, skin);
  // Spread once while the level loads: the guard holds until the fall zone's punch, so the frame that reveals
  // the finish zone finds every arm in place already instead of laying out thirty-odd arms at once.
  rightArm.SetArmBonesToAnim();
  leftArm.SetArmBonesToAnim();

  Enemy& enemy = enemyObject.AddComponent<Enemy>();
  enemy.b = {&hipsBox};
  enemy.s = {legColliders[0], legColliders[1]};
  enemy.c = &headCollider;
  enemy.enemy = &torso;
  enemy.p1 = legRenderers[0];
  enemy.p2 = legRenderers[1];
  enemy.hips = &hips;

  // The enemy's arms punch only when the fall zone makes them, like the player's otherwise.
  PlayerAttackBehaviour& attack = enemyObject.AddComponent<PlayerAttackBehaviour>();
  attack.side = SoldierSide::Enemy;
  attack.isEnemy = true;
  attack.checkRange = arms.checkRange;
  attack.animator = &animator;
  attack.isRightHand = true;
  attack.greyMat = Flat("EnemyGrey", arms.greyColor);
  attack.rightArm = &rightArm;
  attack.leftArm = &leftArm;
  attack.targetMoveCurve = arms.targetMoveCurve;
  attack.punchAnimDelay = arms.punchAnimDelay;
}

}  // namespace

FinishCube& BuildFinishCube(Scene& s, const ArmsConfig& arms, Transform* parent, const FinishCubePlacement& placement,
                            const std::string& name) {
  // Designer fields go in before Awake and OnEnable run, also when a cube is added to a running scene.
  Scene::BuildScope scope(s);
  const Vector3 cubeBox(kCubeSize);
  const Vector3 centre{0, kCubeSize / 2, 0};

  SceneObject& root = s.CreateObject(name, parent);
  root.SetTag("Cube");
  root.transform().SetLocalPosition(placement.localPosition);
  root.transform().SetLocalRotation(Euler(0, kTrackYaw, 0));
  // A body of its own, so that its colliders meet the zones and the hand whatever those carry.
  AddKinematicBody(root, 1.f, false);
  AddTriggerBox(root, centre, cubeBox);

  SceneObject& body = Child(s, "Body", root.transform(), centre);
  AddKinematicBody(body, 5.f, true);
  AddTriggerBox(body, {0, 0, 0}, cubeBox);
  for (size_t i = 0; i < kBoxColors.size(); ++i) {
    SceneObject& model = Child(s, "Box" + std::to_string(i), body.transform());
    AddMesh(model, MeshKind::Box, cubeBox, Flat("Box" + std::to_string(i), kBoxColors[i]));
    model.SetActive(false);  // set-up shows the one of boxIndex
  }
  SceneObject& chest = Child(s, "TreasureChest", body.transform());
  AddMesh(chest, MeshKind::Box, cubeBox, Flat("TreasureChest", kTreasureColor));
  chest.SetActive(placement.isTreasure);

  SceneObject& detection = Child(s, "Detection", root.transform());
  detection.SetTag("Detection");
  AddTriggerBox(detection, centre, cubeBox);

  SceneObject& collect = Child(s, "Collect", root.transform());
  collect.SetTag("Collect");
  AddTriggerBox(collect, centre, cubeBox);

  SceneObject& lid = Child(s, "Lid", root.transform(), {0, kCubeSize + 0.03f, 0});
  AddMesh(lid, MeshKind::Box, {kCubeSize * 1.04f, 0.06f, kCubeSize * 1.04f}, Flat("Lid", kLidColor));

  SceneObject& buffObject = Child(s, "BuffParticle", root.transform(), centre);
  ParticleSystem& buff = AddBurst(buffObject, kGold, 24);

  BuildEnemy(s, arms, root.transform());

  FinishCube& cube = root.AddComponent<FinishCube>();
  cube.buffParticle = &buff;
  cube.boxIndex = placement.boxIndex;
  cube.isTreasure = placement.isTreasure;
  cube.Scale = placement.scale;
  return cube;
}

void BuildFinishZone(LevelContext& context) {
  Scene& s = context.scene;
  GameManager& gm = context.gameManager;
  if (!gm.goldParticle)
    gm.goldParticle = &AddBurst(Child(s, "GoldParticle", context.player.transform(), {0, 1.5f, 0}), kGold, 40);

  FinishManager* finish = context.finishZone.GetComponent<FinishManager>();
  if (!finish) finish = &context.finishZone.AddComponent<FinishManager>();
  const LevelData::Finish& data = context.level.finish;
  const std::vector<float> lanes = data.lanes.empty() ? std::vector<float>{0.f} : data.lanes;
  for (int32_t i = 0; i < data.count; ++i) {
    FinishCubePlacement placement;
    const float lane = lanes[static_cast<size_t>(i) % lanes.size()];
    placement.localPosition = {lane, 0, data.spacing * static_cast<float>(i)};
    placement.boxIndex = i % static_cast<int32_t>(kBoxColors.size());
    placement.isTreasure = std::find(data.treasure.begin(), data.treasure.end(), i) != data.treasure.end();
    placement.scale = data.scale;
    FinishCube& cube =
        BuildFinishCube(s, context.assets.arms, &context.finishZone.transform(), placement, "FinishCube" + std::to_string(i));
    finish->FinishCubes.emplace_back(&cube.gameObject());
  }
}
