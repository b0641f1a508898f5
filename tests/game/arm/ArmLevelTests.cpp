// The arms in the real level scenes: the tap throws the first punch, then they punch by themselves.
#include "engine/anim/Animator.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TubeRenderer.h"
#include "game/arm/PlayerArm.h"
#include "game/arm/PlayerAttackBehaviour.h"
#include "game/flow/LevelFlowFixture.h"

#include <gtest/gtest.h>
#include <vector>

using namespace engine;
using testing_support::LevelFlow;
using State = GameManager::GameState;

namespace {

// Call it after Launch, once GameManager::instance is set. A null is reported with EXPECT because
// the ASSERT macros need a function that returns void.
PlayerAttackBehaviour& Arms() {
  PlayerAttackBehaviour* a = GameManager::instance ? GameManager::instance->A.get() : nullptr;
  EXPECT_NE(a, nullptr);
  return *a;
}

TEST(ArmsInTheLevel, ThePlayerPrefabWiresTheArmsForEveryone) {
  LevelFlow f;
  f.Launch();
  PlayerAttackBehaviour& a = Arms();
  EXPECT_EQ(f.ui().A.get(), &a);
  EXPECT_EQ(a.Target.get(), GameManager::instance->target.get());
  EXPECT_EQ(&a.gameObject(), GameManager::instance->Player.get());
  EXPECT_EQ(a.side, SoldierSide::Player);
  EXPECT_FALSE(a.isEnemy);
  // ASSERT, since the lines below dereference both arms.
  ASSERT_TRUE(a.rightArm && a.leftArm);
  EXPECT_TRUE(a.rightArm->isRight);
  EXPECT_FALSE(a.leftArm->isRight);
  EXPECT_EQ(a.rightArm->armBones.size(), 20u);
  EXPECT_EQ(a.leftArm->armBones.size(), 20u);
  EXPECT_EQ(a.rightArm->recordedScales().size(), 20u) << "the arms were initialised when the level opened";
  EXPECT_TRUE(a.greyMat);
  ASSERT_TRUE(a.animator);
  EXPECT_EQ(a.animator->layerCount(), 2);
  for (PlayerArm* arm : {a.rightArm.get(), a.leftArm.get()}) {
    ASSERT_TRUE(arm->handCollider);
    EXPECT_TRUE(arm->handCollider->isTrigger);
    EXPECT_FALSE(arm->handCollider->enabled()) << "the fist rests with its collider off";
    // The last bone is the fist: it carries the collider and has ten children named by side and
    // index, RightHand0 to RightHand9 for the right arm.
    Transform& fist = *arm->armBones.back();
    EXPECT_EQ(&arm->handCollider->gameObject(), &fist.gameObject());
    const std::string side = arm->isRight ? "Right" : "Left";
    ASSERT_EQ(fist.childCount(), 10u);
    for (size_t i = 0; i < 10; ++i) EXPECT_EQ(fist.GetChild(i).gameObject().name(), side + "Hand" + std::to_string(i));
  }
}

// The player's arms and the finish zone's enemies' alike: one tube through all the bones, and nothing drawn on
// the bones but the fist, which is several times wider than the arm.
TEST(ArmsInTheLevel, EveryArmIsDrawnAsOneTubeEndingInAWiderFist) {
  LevelFlow f;
  f.Launch();
  const std::vector<PlayerArm*> arms = SceneManager::GetActiveScene().FindObjectsOfType<PlayerArm>(true);
  ASSERT_GT(arms.size(), 2u) << "the player's two arms and the enemies'";
  for (PlayerArm* arm : arms) {
    SCOPED_TRACE(arm->gameObject().name());
    const TubeRenderer* tube = arm->GetComponent<TubeRenderer>();
    ASSERT_NE(tube, nullptr);
    ASSERT_EQ(tube->bones.size(), arm->armBones.size());
    // The tube has to run through the same bones in the same order. The last bone is left out of
    // the renderer check, because the fist is drawn there.
    for (size_t i = 0; i < arm->armBones.size(); ++i) {
      EXPECT_EQ(tube->bones[i].get(), arm->armBones[i].get()) << i;
      if (i + 1 < arm->armBones.size()) {
        EXPECT_EQ(arm->armBones[i]->gameObject().GetComponent<MeshRenderer>(), nullptr) << "bone " << i;
      }
    }
    EXPECT_LT(tube->RadiusAt(arm->armBones.size() - 1), tube->RadiusAt(0)) << "the arm thins toward the wrist";
    const MeshRenderer* fist = arm->armBones.back()->gameObject().GetComponentInChildren<MeshRenderer>(true);
    ASSERT_NE(fist, nullptr);
    // Half the fist's width is held against the radius at the first bone, which the check above
    // showed to be larger than the radius at the last.
    EXPECT_GT(fist->size.x / 2, 1.5f * tube->RadiusAt(0));
  }
}

// A punch stretches the tube from the shoulder all the way out to the fist, without a break.
TEST(ArmsInTheLevel, APunchStretchesTheTubeOutToTheFist) {
  LevelFlow f;
  f.Launch();
  PlayerAttackBehaviour& a = Arms();
  f.Press("StartLevel");
  float longest = 0;
  for (int i = 0; i < 30; ++i) {
    f.tw.Frame();
    for (PlayerArm* arm : {a.rightArm.get(), a.leftArm.get()}) {
      const Vector3 shoulder = arm->armBones.front()->position(), fist = arm->armBones.back()->position();
      const float reach = glm::distance(shoulder, fist);
      // Only a reach longer than the longest so far is examined, so the mesh is built and searched
      // while a fist moves out, not while it returns.
      if (reach <= longest) continue;
      longest = reach;
      const Mesh mesh = arm->GetComponent<TubeRenderer>()->BuildWorldMesh();
      ASSERT_FALSE(mesh.positions.empty());
      // Every point of the line from the shoulder to the fist has the surface close by: no gap between beads.
      for (float t = 0; t <= 1.f; t += 0.05f) {
        // The samples sit a twentieth of the reach apart, every 0.1 for a reach of 2. Distances go
        // to vertices, not to the faces between them, so the vertices have to lie close together
        // along the whole line.
        const Vector3 p = glm::mix(shoulder, fist, t);
        float nearest = 1e9f;
        for (const Vector3& v : mesh.positions) nearest = std::min(nearest, glm::distance(v, p));
        EXPECT_LT(nearest, 0.2f) << "at " << t << " of a reach of " << reach;
      }
    }
  }
  // Without this check a punch that never started could pass, as only arms at rest would have been
  // measured.
  EXPECT_GT(longest, 2.f) << "the fist went out";
}

TEST(ArmsInTheLevel, AfterTheTapTheArmsPunchWithoutPauseAlternatingUntilTheRunEnds) {
  LevelFlow f;
  f.Launch();
  PlayerAttackBehaviour& a = Arms();
  f.tw.Seconds(1);
  EXPECT_FALSE(a.isAttackActive) << "the arms wait for the tap";
  f.Press("StartLevel");
  ASSERT_EQ(GameManager::instance->gamestate, State::InGame);
  EXPECT_TRUE(a.isAttackActive) << "the tap threw the first punch";

  // The punch already running is entered here and wasActive starts as true, so the loop does not
  // count it a second time.
  std::vector<bool> hands{a.isRightHand};  // the hand of the tap's punch
  bool wasActive = true;
  int idleRun = 0, longestIdle = 0;
  for (int i = 0; i < 150; ++i) {
    f.tw.Frame();
    // A punch is counted on the frame that goes from idle to active. idleRun counts idle frames in
    // a row: active, idle, active makes the longest pause 1, and a second idle frame in between
    // would make it 2 and fail.
    if (a.isAttackActive && !wasActive) hands.push_back(a.isRightHand);
    idleRun = a.isAttackActive ? 0 : idleRun + 1;
    longestIdle = std::max(longestIdle, idleRun);
    wasActive = a.isAttackActive;
  }
  EXPECT_GE(hands.size(), 6u) << "five seconds of run hold many punches";
  EXPECT_LE(longestIdle, 1) << "the next punch starts at the next physics step";
  for (size_t i = 1; i < hands.size(); ++i) EXPECT_NE(hands[i], hands[i - 1]) << "punch " << i;

  // The test changes just the state and does not tell the arms to stop. The 1.5 seconds let the
  // punch under way finish; the 60 frames after them are long enough for another to show if one
  // could still start.
  GameManager::instance->gamestate = State::NextGame;
  f.tw.Seconds(1.5);
  EXPECT_FALSE(a.isAttackActive) << "the running punch completes";
  for (int i = 0; i < 60; ++i) {
    f.tw.Frame();
    ASSERT_FALSE(a.isAttackActive) << "no punch starts once the state left InGame";
  }
  for (PlayerArm* arm : {a.rightArm.get(), a.leftArm.get()}) EXPECT_FALSE(arm->handCollider->enabled());
}

TEST(ArmsInTheLevel, TheFistGoesOutWithItsColliderDuringAPunch) {
  LevelFlow f;
  f.Launch();
  PlayerAttackBehaviour& a = Arms();
  f.Press("StartLevel");
  // A fist's collider goes off again after its punch, so it is sampled on each frame and any
  // sighting is kept. The 60 frames must hold a punch of each hand.
  bool rightOut = false, leftOut = false;
  for (int i = 0; i < 60; ++i) {
    f.tw.Frame();
    rightOut |= a.rightArm->handCollider->enabled();
    leftOut |= a.leftArm->handCollider->enabled();
  }
  EXPECT_TRUE(rightOut);
  EXPECT_TRUE(leftOut);
}

#ifdef FISTLINE_DEV_KEYS
TEST(ArmsInTheLevel, DevelopmentKeyPThrowsOnePunchBeforeTheRun) {
  LevelFlow f;
  f.Launch();
  PlayerAttackBehaviour& a = Arms();
  // The flag changes with each punch, so a second one would bring it back to this value; finding
  // it changed at the end fits a single punch.
  const bool hand = a.isRightHand;
  // StartLevel is not pressed in this test, so the key alone has to start the punch.
  f.tw.KeyTap(KeyCode::P);
  f.tw.Frame();
  EXPECT_TRUE(a.isAttackActive);
  f.tw.Seconds(1.5);
  EXPECT_FALSE(a.isAttackActive);
  EXPECT_NE(a.isRightHand, hand);
  f.tw.Seconds(1);
  EXPECT_FALSE(a.isAttackActive) << "one punch only: the run has not started";
}
#endif

}  // namespace
