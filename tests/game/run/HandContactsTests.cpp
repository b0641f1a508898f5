/*
 * Exercises the chain from aiming to a landed punch, with objects placed by hand in an otherwise
 * empty scene. An object tagged as a detection enters the aiming trigger, which records its root
 * as PunchTarget and moves the aim point to its depth. When the fist then touches that same root,
 * the hit spawns particles, shows a number, tells the gate or cube, and switches the root collider
 * off for 0.2 scaled seconds. Physics and timers advance only through the rig's frames, so a test
 * has to let the gate be aimed at before it brings the fist in.
 */
#include "engine/anim/Animator.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/store/Prefs.h"
#include "game/flow/GameManager.h"
#include "game/run/FinishCube.h"
#include "game/run/LeftHandDetection.h"
#include "game/run/Multiplier.h"
#include "game/run/PunchPositionController.h"
#include "game/run/YearManager.h"
#include "game/scenes/GatePrefab.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

using namespace engine;
using testing_support::TestWorld;

namespace {

// Well outside the aiming trigger and every gate position used below, so a parked fist touches
// nothing.
constexpr Vector3 kFarAway{0, 1, -40};

// The aim point, the aiming trigger in front of it, one fist with its contact, and gates from the real
// prefab. Nothing slides (no run is on), so the test places every object itself.
struct HandRig {
  // Declared first, so the world is built before the references below and outlives them.
  TestWorld tw;
  Ref<SceneObject> aim;
  Ref<PunchPositionController> aiming;
  Ref<SceneObject> fist;
  Ref<LeftHandDetection> hand;
  int particleCopies = 0;

  HandRig() {
    Scene& s = tw.EmptyScene();
    Scene::BuildScope scope(s);
    s.CreateObject("GameManager").AddComponent<GameManager>();
    aim = &s.CreateObject("Target");
    aim->transform().SetPosition({0.3f, 1.2f, 4.5f});

    SceneObject& trigger = s.CreateObject("AimingTrigger");
    trigger.transform().SetPosition({0, 1.25f, 7});
    trigger.AddComponent<Rigidbody>().SetKinematic(true);
    BoxCollider& volume = trigger.AddComponent<BoxCollider>();
    volume.isTrigger = true;
    // Centred on z 7, the volume spans z 3 to 11 and x -0.5 to 0.5. Gates at z 8 are therefore in
    // range, while those at z 30 or x 3.5 start outside; moving the box would upset most tests
    // here.
    volume.size = {1, 2.5f, 8};
    aiming = &trigger.AddComponent<PunchPositionController>();
    aiming->Target = aim;

    fist = &s.CreateObject("Fist");
    fist->transform().SetPosition(kFarAway);
    Rigidbody& body = fist->AddComponent<Rigidbody>();
    body.SetKinematic(true);
    body.SetUseGravity(false);
    SphereCollider& ball = fist->AddComponent<SphereCollider>();
    ball.isTrigger = true;
    ball.radius = 0.15f;
    hand = &fist->AddComponent<LeftHandDetection>();
    hand->punchTarget = aiming;
    hand->numberTemplate.color = Color::Red();
    // The prefab's builder keeps this raw address and counts through it, so a rig has to stay
    // where it was constructed and not be copied or moved.
    int* copies = &particleCopies;
    hand->ps = std::make_shared<Prefab>("Hit", [copies](Scene& scene, Transform* parent) -> SceneObject& {
      ++*copies;
      return scene.CreateObject("HitCopy", parent);
    });
  }

  // Builds a hand-set gate worth 5 with step 2, so one landed punch makes it 7 and a second 9. The
  // frame at the end lets the new gate set itself up before the test uses it.
  Multiplier& Gate(float x, float z, const std::string& name) {
    LevelData::Gate placement;
    placement.x = x;
    placement.z = z;
    placement.setByHand = true;
    placement.kind = DoorState::PunchRate;
    placement.value = 5;
    placement.step = 2;
    Multiplier& gate = BuildGate(tw.scene(), placement, name);
    tw.Frame();
    return gate;
  }
  // Puts the fist on the gate's door, where a punch lands.
  void FistOn(const SceneObject& object) {
    fist->transform().SetPosition(object.transform().position() + Vector3(0, 1.25f, 0));
    // The timing test adds up these two frames and the two in FistAway, so changing either count
    // shifts its checkpoints.
    tw.Frames(2);
  }
  // Ends the contact, so that the next FistOn is a new touch and not a continued one.
  void FistAway() {
    fist->transform().SetPosition(kFarAway);
    tw.Frames(2);
  }
  static BoxCollider& RootBox(SceneObject& object) { return *object.GetComponent<BoxCollider>(); }
  // Expects an object with a Detection child that has a box; both lookups are dereferenced
  // unchecked.
  static BoxCollider& DetectionBox(SceneObject& object) {
    return *object.transform().Find("Detection")->gameObject().GetComponent<BoxCollider>();
  }
};

TEST(PunchPositionController, AimsAtTheDepthOfTheDetectedObjectAndRestsWhenItLeaves) {
  HandRig rig;
  Multiplier& gate = rig.Gate(0, 30, "Gate");
  EXPECT_EQ(rig.aiming->PunchTarget, nullptr);

  gate.transform().SetPosition({0, 0, 8.25f});
  rig.tw.Frames(3);
  EXPECT_EQ(rig.aiming->PunchTarget, &gate.gameObject());
  // Only the depth follows the gate. The aim point keeps the x and y it was given in the rig, both
  // here and after the gate leaves.
  EXPECT_FLOAT_EQ(rig.aim->transform().position().z, 8.25f);
  EXPECT_FLOAT_EQ(rig.aim->transform().position().x, 0.3f);
  EXPECT_FLOAT_EQ(rig.aim->transform().position().y, 1.2f);

  gate.transform().SetPosition({0, 0, 30});
  rig.tw.Frames(3);
  EXPECT_EQ(rig.aim->transform().position().z, PunchPositionController::kRestDepth);
  // The literal pins the constant itself; the line above would still pass if kRestDepth were
  // changed.
  EXPECT_EQ(rig.aim->transform().position().z, 10.9f);
  EXPECT_FLOAT_EQ(rig.aim->transform().position().x, 0.3f);
  EXPECT_FLOAT_EQ(rig.aim->transform().position().y, 1.2f);
  // The object that just left stays the target until another one is aimed at.
  EXPECT_EQ(rig.aiming->PunchTarget, &gate.gameObject());
}

TEST(PunchPositionController, IgnoresCollidersThatAreNotDetections) {
  HandRig rig;
  SceneObject& stray = rig.tw.scene().CreateObject("Stray");
  stray.SetTag("Collect");
  stray.transform().SetPosition({0, 1, 6});
  stray.AddComponent<Rigidbody>().SetKinematic(true);
  stray.AddComponent<BoxCollider>().isTrigger = true;
  rig.tw.Frames(3);
  // The stray sits inside the aiming volume with a body and a trigger collider, so being in range
  // is not enough. The aim point stays at its starting depth, not even moving to the rest depth.
  EXPECT_FLOAT_EQ(rig.aim->transform().position().z, 4.5f);
  EXPECT_EQ(rig.aiming->PunchTarget, nullptr);
}

TEST(LeftHandDetection, APunchOnTheAimedGateLandsOnce) {
  HandRig rig;
  Multiplier& gate = rig.Gate(0, 8, "Gate");
  rig.tw.Frames(2);
  ASSERT_EQ(rig.aiming->PunchTarget, &gate.gameObject());

  rig.FistOn(gate.gameObject());
  EXPECT_EQ(gate.textValue, 7);  // the value gained its step
  EXPECT_EQ(rig.particleCopies, 1);
  ASSERT_EQ(rig.tw.popups().shown.size(), 1u);
  const auto& popup = rig.tw.popups().shown[0];
  EXPECT_FLOAT_EQ(popup.worldPosition.y, 2.f);
  // With no years stored by this test the number is the base 10.
  EXPECT_EQ(popup.value, 10.f);
  EXPECT_EQ(popup.color, Color::Red());
  EXPECT_FALSE(HandRig::RootBox(gate.gameObject()).enabled());

  // A second touch inside the window finds the collider off and counts for nothing.
  rig.FistAway();
  // The fist is back on the fifth frame, about 0.167 s into the window, before the collider
  // returns.
  rig.FistOn(gate.gameObject());
  EXPECT_EQ(gate.textValue, 7);
  EXPECT_EQ(rig.tw.popups().shown.size(), 1u);

  rig.FistAway();
  rig.tw.Seconds(0.25);
  EXPECT_TRUE(HandRig::RootBox(gate.gameObject()).enabled());
  rig.FistOn(gate.gameObject());
  EXPECT_EQ(gate.textValue, 9);
  EXPECT_EQ(rig.particleCopies, 2);
}

TEST(LeftHandDetection, TheColliderIsOffForTwoTenthsOfAScaledSecond) {
  HandRig rig;
  Multiplier& gate = rig.Gate(0, 8, "Gate");
  rig.tw.Frames(2);
  rig.FistOn(gate.gameObject());
  rig.FistAway();  // 4 frames in: 0.133 s
  EXPECT_FALSE(HandRig::RootBox(gate.gameObject()).enabled());
  rig.tw.Frames(1);  // 0.167 s
  EXPECT_FALSE(HandRig::RootBox(gate.gameObject()).enabled());
  rig.tw.Frames(2);  // 0.233 s
  // The checkpoints at 0.167 s and 0.233 s bracket the 0.2 s window and skip the frame that would
  // fall right on it, where rounding could decide the result.
  EXPECT_TRUE(HandRig::RootBox(gate.gameObject()).enabled());

  // Scaled time: a paused game keeps the collider off.
  rig.FistOn(gate.gameObject());
  // About 0.067 s of the window has passed by now. The paused second adds nothing, and the 0.25 s
  // after the scale is restored carries it past 0.2 s.
  Time::SetTimeScale(0);
  rig.FistAway();
  rig.tw.Seconds(1);
  EXPECT_FALSE(HandRig::RootBox(gate.gameObject()).enabled());
  Time::SetTimeScale(1);
  rig.tw.Seconds(0.25);
  EXPECT_TRUE(HandRig::RootBox(gate.gameObject()).enabled());
}

TEST(LeftHandDetection, AGateThatIsNotTheTargetIsNotPunched) {
  HandRig rig;
  Multiplier& aimed = rig.Gate(0, 8, "Aimed");
  Multiplier& other = rig.Gate(3.5f, 8, "Other");  // beside the aiming lane
  rig.tw.Frames(2);
  ASSERT_EQ(rig.aiming->PunchTarget, &aimed.gameObject());
  // Both gates carry the same tag, so what protects this one is that it is not the PunchTarget.
  ASSERT_TRUE(other.CompareTag("Wall"));

  rig.FistOn(other.gameObject());
  EXPECT_EQ(other.textValue, 5);
  EXPECT_TRUE(rig.tw.popups().shown.empty());
  EXPECT_EQ(rig.particleCopies, 0);
  EXPECT_TRUE(HandRig::RootBox(other.gameObject()).enabled());
}

TEST(LeftHandDetection, NothingLandsBeforeAnythingWasAimedAt) {
  HandRig rig;
  // At x 3.5 the gate never enters the aiming volume, so the target is still null when the fist
  // arrives.
  Multiplier& gate = rig.Gate(3.5f, 8, "Gate");
  rig.FistOn(gate.gameObject());
  EXPECT_EQ(gate.textValue, 5);
  EXPECT_TRUE(rig.tw.popups().shown.empty());
}

TEST(LeftHandDetection, AnObjectTheBuffZoneCaughtDuringTheWindowStaysUnpunchable) {
  HandRig rig;
  Multiplier& gate = rig.Gate(0, 8, "Gate");
  rig.tw.Frames(2);
  rig.FistOn(gate.gameObject());
  ASSERT_EQ(gate.textValue, 7);
  // The buff zone catches the gate: it switches off its root and detection colliders.
  gate.BuffEnter();
  HandRig::RootBox(gate.gameObject()).SetEnabled(false);
  HandRig::DetectionBox(gate.gameObject()).SetEnabled(false);
  rig.FistAway();
  // Runs well past the 0.2 s at which the root collider would normally come back; the end of the
  // window must not undo what the buff zone switched off.
  rig.tw.Seconds(0.5);
  EXPECT_FALSE(HandRig::RootBox(gate.gameObject()).enabled());
}

TEST(LeftHandDetection, AnObjectDestroyedDuringTheWindowIsLeftAlone) {
  HandRig rig;
  Multiplier& gate = rig.Gate(0, 8, "Gate");
  rig.tw.Frames(2);
  rig.FistOn(gate.gameObject());
  Destroy(gate.gameObject());
  // The window runs out after its object is gone, so the pending restore has to cope with a
  // destroyed collider.
  rig.tw.Seconds(0.5);
  EXPECT_EQ(rig.aiming->PunchTarget, nullptr);  // the destroyed target matches nothing
}

TEST(LeftHandDetection, APunchedFinishCubeKnocksItsEnemy) {
  HandRig rig;
  Scene& s = rig.tw.scene();
  Ref<Animator> enemyAnim;
  Ref<SceneObject> cubeObject;
  {
    Scene::BuildScope scope(s);
    SceneObject& cube = s.CreateObject("Cube");
    cube.SetTag("Cube");
    cube.transform().SetPosition({0, 0, 8});
    cube.AddComponent<Rigidbody>().SetKinematic(true);
    cube.AddComponent<BoxCollider>().size = {1, 1, 1};
    // The order matters because children are fetched by index: 0 is the body, 1 the detection and
    // 5 the enemy, whose first child holds the animator.
    const char* names[] = {"Body", "Detection", "Collect", "Top", "BuffParticle", "Enemy"};
    for (const char* name : names) s.CreateObject(name, &cube.transform());
    SceneObject& detection = *&cube.transform().GetChild(1).gameObject();
    detection.SetTag("Detection");
    detection.AddComponent<BoxCollider>().isTrigger = true;
    cube.transform().GetChild(0).gameObject().AddComponent<Rigidbody>().SetKinematic(true);
    SceneObject& enemyModel = s.CreateObject("EnemyModel", &cube.transform().GetChild(5));
    enemyAnim = &enemyModel.AddComponent<Animator>();
    enemyAnim->AddTrigger("Knock");
    // Added last, when the children and their components are already in place.
    cube.AddComponent<FinishCube>();
    cubeObject = &cube;
  }
  rig.tw.Frames(3);
  ASSERT_EQ(rig.aiming->PunchTarget, cubeObject);
  rig.fist->transform().SetPosition(cubeObject->transform().position());
  rig.tw.Frames(1);
  EXPECT_TRUE(enemyAnim->GetTrigger("Knock"));
  EXPECT_EQ(rig.tw.popups().shown.size(), 1u);
  EXPECT_FALSE(cubeObject->GetComponent<BoxCollider>()->enabled());
}

TEST(LeftHandDetection, TheHitNumberGrowsWithTheYears) {
  struct Case {
    int years;
    int shown;
  };
  // The number is 10 plus a tenth of the years, truncated toward zero, so everything from -9 to 9
  // gives 10. Rounding down would already turn -9 into 9.
  for (int years = -9; years <= 9; ++years) EXPECT_EQ(LeftHandDetection::HitNumber(years), 10) << years;
  // For example, 250 gives 10 + 25 = 35 and -19 gives 10 - 1 = 9.
  for (const Case& c : {Case{250, 35}, Case{-50, 5}, Case{999, 109}, Case{10, 11}, Case{-10, 9}, Case{-19, 9}})
    EXPECT_EQ(LeftHandDetection::HitNumber(c.years), c.shown) << c.years;
}

TEST(LeftHandDetection, AHitShowsTheNumberOfTheStoredYearsAtTheContact) {
  HandRig rig;
  // Stored before the punch, since the popup takes its number from the saved years: 250 shows as
  // 35.
  Prefs::SetInt(YearManager::kYearKey, 250);
  Multiplier& gate = rig.Gate(0, 8, "Gate");
  rig.tw.Frames(2);
  ASSERT_EQ(rig.aiming->PunchTarget, &gate.gameObject());
  // In front of the door slab (z 7.85 to 8.15), touching its face.
  rig.fist->transform().SetPosition({0.4f, 1.25f, 7.75f});
  // The fist's radius of 0.15 carries it from z 7.75 to 7.9, which is 0.05 into the slab, so one
  // frame is enough for the contact.
  rig.tw.Frames(1);
  ASSERT_EQ(rig.tw.popups().shown.size(), 1u);
  const auto& popup = rig.tw.popups().shown[0];
  EXPECT_EQ(popup.value, 35.f);
  // At the gate's point nearest the fist, lifted to the hit height.
  EXPECT_NEAR(popup.worldPosition.x, 0.4f, 1e-4f);
  // The nearest point lies on the slab's front face, not at the fist's centre, and x stays 0.4
  // because the fist is within the door's width.
  EXPECT_NEAR(popup.worldPosition.z, 7.85f, 1e-4f);
  EXPECT_EQ(popup.worldPosition.y, 2.f);
}

TEST(LeftHandDetection, ThePunchSoundIsPunchAndADigit) {
  TestWorld tw;
  std::set<std::string> heard;
  // The names are drawn at random, so many draws are needed to see all ten. With even odds, the
  // chance that 400 draws miss a digit is negligible. Comparing whole sets also rules out any name
  // beyond Punch0 to Punch9.
  for (int i = 0; i < 400; ++i) heard.insert(LeftHandDetection::PunchSoundName());
  std::set<std::string> expected;
  for (int d = 0; d <= 9; ++d) expected.insert("Punch" + std::to_string(d));
  EXPECT_EQ(heard, expected);
}

}  // namespace
