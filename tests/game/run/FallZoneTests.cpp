// What the fall zone behind the player does with what reaches it: the objects that drop, and the cubes
// and treasure that end the run and complete the level.
#include "engine/physics/BoxCollider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/ParticleSystem.h"
#include "engine/store/Prefs.h"
#include "game/economy/SaveLoadManager.h"
#include "game/run/Bomb.h"
#include "game/run/Gold.h"
#include "game/run/Multiplier.h"
#include "game/run/YearManager.h"
#include "game/scenes/GatePrefab.h"
#include "game/scenes/PickupPrefab.h"

#include "FinishTrack.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>

using namespace finish_test;
using GameState = GameManager::GameState;

namespace {

// ---- Falling objects ------------------------------------------------------------------------------

TEST(FallZone, GatesBombsAndGoldDropAndStopSlidingOneAndAHalfSecondsLater) {
  // One row per kind of object. The build function returns the component that slides together with
  // the object that carries its rigid body: the gate itself, but child 0 for bombs and gold.
  struct Case {
    const char* name;
    std::function<std::pair<Component*, SceneObject*>(Scene&)> build;  // the object, its body
    std::function<bool(Component*)> sliding;
  };
  const Case cases[] = {
      {"gate",
       [](Scene& s) {
         // Starting at z -2, already behind the player, leaves only a short slide before the fall
         // zone.
         LevelData::Gate g;
         g.z = -2.f;
         Multiplier& gate = BuildGate(s, g);
         return std::pair<Component*, SceneObject*>{&gate, &gate.gameObject()};
       },
       [](Component* c) { return static_cast<Multiplier*>(c)->isSlide; }},
      {"bomb",
       [](Scene& s) {
         Bomb& bomb = BuildBomb(s, {-2.f, 0.f});
         return std::pair<Component*, SceneObject*>{&bomb, &bomb.transform().GetChild(0).gameObject()};
       },
       [](Component* c) { return static_cast<Bomb*>(c)->isSlide; }},
      {"gold",
       [](Scene& s) {
         Gold& gold = BuildGold(s, {-2.f, 0.f});
         return std::pair<Component*, SceneObject*>{&gold, &gold.transform().GetChild(0).gameObject()};
       },
       [](Component* c) { return static_cast<Gold*>(c)->isSlide; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FinishTrack t;
    // A year other than zero makes any change to it visible in the check near the end.
    Prefs::SetInt(YearManager::kYearKey, 120);
    auto [object, bodyObject] = c.build(t.tw.scene());
    t.tw.Frame();
    t.InGame();
    Rigidbody* body = bodyObject->GetComponent<Rigidbody>();
    ASSERT_NE(body, nullptr);
    // The body must start kinematic, or the wait for its release would end at once without any
    // contact.
    ASSERT_TRUE(body->isKinematic());
    // Until returns the time it waited. The assert after it is what establishes that the release
    // really happened.
    const double took = t.Until([&] { return !body->isKinematic(); });
    ASSERT_FALSE(body->isKinematic()) << "handed to physics when it slid into the fall zone";
    EXPECT_LT(took, 2.0);
    // The kinds differ in collider shape, so the box is tried first and the sphere after it.
    Collider* solid = bodyObject->GetComponent<BoxCollider>();
    if (!solid) solid = bodyObject->GetComponent<SphereCollider>();
    ASSERT_NE(solid, nullptr);
    EXPECT_FALSE(solid->isTrigger);
    // Not every body has an animator. Where one exists it must be off, so that it no longer drives
    // the object that physics is moving.
    if (Animator* spin = bodyObject->GetComponent<Animator>()) {
      EXPECT_FALSE(spin->enabled());
    }
    const float y0 = bodyObject->transform().position().y;
    // Waits of 1.4 s and then 0.2 s put the two checks on either side of the 1.5 s at which
    // sliding stops.
    t.tw.Seconds(1.4);
    EXPECT_TRUE(c.sliding(object)) << "still sliding before 1.5 s";
    t.tw.Seconds(0.2);
    EXPECT_FALSE(c.sliding(object));
    EXPECT_LT(bodyObject->transform().position().y, y0 - 1.f) << "it drops off the track";
    // Nothing else happens: the run goes on, nothing is paid, the years stay.
    EXPECT_EQ(t.gm->gamestate, GameState::InGame);
    EXPECT_EQ(t.fall->count, 0);
    EXPECT_TRUE(t.steering->enabled());
    EXPECT_EQ(t.Coins(), 0);
    EXPECT_EQ(YearManager::GetYear(), 120);
    // This brings the time since the drop to about 4.1 s, long enough for a level completion
    // started by mistake to be reported.
    t.tw.Seconds(2.5);
    EXPECT_EQ(t.Completions(), 0);
  }
}

TEST(FallZone, TheFirstFinishCubeEndsTheRunAndTheLevelCompletesOnce) {
  // The first cube starts closest to the zone and ends the run. The second is pushed in later by
  // hand, and the third stays out on the track to show that the end of the run reaches every
  // enemy.
  FinishTrack t;
  FinishCube& first = t.Cube(-2.5f, 0);
  FinishCube& second = t.Cube(2.f, 1.6f);
  FinishCube& other = t.Cube(12.f, -1.6f);
  t.tw.Frame();
  t.InGame();
  // Read before the completion, so the reported level can be compared with the one that was being
  // played.
  const int fakeLevel = SaveLoadManager::GetFakeLevel();

  t.Until([&] { return t.fall->count > 0; });
  ASSERT_EQ(t.fall->count, 1);
  EXPECT_EQ(t.gm->gamestate, GameState::NextGame);
  EXPECT_EQ(t.gm->cubeSpeed, 0.f);
  EXPECT_FALSE(t.steering->enabled()) << "the player can no longer steer";
  EXPECT_FALSE(BodyOf(first)->isKinematic());
  EXPECT_FALSE(BodyOf(first)->GetComponent<BoxCollider>()->isTrigger);
  // All three enemies stop running, not only the one whose cube reached the zone.
  for (FinishCube* cube : {&first, &second, &other}) EXPECT_FALSE(EnemyAnimator(*cube)->GetBool("isRunning"));
  // The cube has passed the player: its enemy turns round to face it.
  const Vector3 toPlayer = t.player->transform().position() - EnemyOf(first).transform().position();
  // For unit vectors, a dot product above 0.9 means that the enemy looks within about 26 degrees
  // of the player.
  EXPECT_GT(glm::dot(EnemyOf(first).transform().forward(), glm::normalize(Vector3(toPlayer.x, toPlayer.y, toPlayer.z))), 0.9f);

  // A second cube reaching the zone later changes nothing.
  FinishTrack::IntoFallZone(second.gameObject());
  t.tw.Frames(2);
  EXPECT_EQ(t.fall->count, 1);
  EXPECT_TRUE(BodyOf(second)->isKinematic()) << "ignored: it keeps its physics settings";

  // The sequences run on: the cube stops at 0.7 s, its lid goes at 1.2 s, the enemy punches at 1 s, the
  // blow lands at 1.25 s and the level reports completion 1 s after that.
  PlayerAttackBehaviour* enemyArm = EnemyOf(first).GetComponent<PlayerAttackBehaviour>();
  // Two frames have already passed since the contact, so the remaining wait is 1 s less two
  // frames. The tolerance of one and a half frames allows for where the frame boundaries fall.
  const double punch = t.Until([&] { return enemyArm->isAttackActive; });
  EXPECT_NEAR(punch, 1.0 - 2 * kFrame, 1.5 * kFrame);
  EXPECT_FALSE(first.isSlide);
  EXPECT_FLOAT_EQ(t.fall->countFall, 0.5f);
  // The player's arm still works when the punch begins. It is switched off when the blow lands,
  // which the next wait uses as its signal.
  EXPECT_TRUE(t.attack->enabled());
  const double blow = t.Until([&] { return !t.attack->enabled(); });
  // The second wait starts at the punch, so the two are added to measure the blow from the
  // contact: 1 s plus 0.25 s, less the same two frames.
  EXPECT_NEAR(punch + blow, 1.25 - 2 * kFrame, 1.5 * kFrame);
  EXPECT_EQ(t.body->sharedMaterial(), t.grey) << "the beaten character turns grey";
  EXPECT_FALSE(t.animator->enabled());
  EXPECT_FALSE(t.hips->isKinematic()) << "the blow hands the body to physics";
  ASSERT_TRUE(t.fall->punchPs);
  // With no parent, the effect does not move along with the body that is knocked away.
  EXPECT_EQ(t.fall->punchPs->transform().parent(), nullptr) << "the flash stays where the blow landed";
  EXPECT_TRUE(t.fall->punchPs->isPlaying());
  EXPECT_TRUE(t.fall->levelCompleteStarted());
  t.tw.Frames(3);
  // One physics step of the blow: 5000 / 60 x 0.02 back, 2500 / 60 x 0.02 up (gravity pulls a little).
  EXPECT_NEAR(t.hips->velocity().z, -5000.f / 60.f * 0.02f, 0.05f) << "knocked away";
  // The blow comes after 1.2 s, so the first cube's lid is already hidden, while the ignored
  // second cube keeps its own.
  EXPECT_FALSE(first.transform().GetChild(FinishCube::kHiddenAtBuffChild).gameObject().activeSelf());
  EXPECT_TRUE(second.transform().GetChild(FinishCube::kHiddenAtBuffChild).gameObject().activeSelf());

  // Only three frames have passed since the blow, well short of the 1 s delay. One more second
  // crosses it, and the 3 s after that show that the report is not repeated.
  EXPECT_EQ(t.Completions(), 0);
  t.tw.Seconds(1.0);
  ASSERT_EQ(t.Completions(), 1);
  t.tw.Seconds(3);
  EXPECT_EQ(t.Completions(), 1);
  EXPECT_EQ(t.tw.analytics().events.back().level, fakeLevel);
  EXPECT_FALSE(EnemyOf(second).GetComponent<PlayerAttackBehaviour>()->isAttackActive);
}

// A "Treasure" collider and the run's end may both ask for the completion; it runs once either way.
TEST(FallZone, ATreasureContactCompletesTheLevelAtOnceAndOnlyOnce) {
  // Both orders run the same steps with the two objects swapped, so each request once finds the
  // other already made.
  for (bool treasureFirst : {true, false}) {
    SCOPED_TRACE(treasureFirst ? "treasure, then the run's end" : "the run's end, then treasure");
    FinishTrack t;
    SceneObject* treasure = nullptr;
    {
      Scene::BuildScope scope(t.tw.scene());
      treasure = &t.tw.scene().CreateObject("Treasure");
      treasure->SetTag("Treasure");
      // Placed far ahead so that it does not slide into the zone by itself; the test decides when
      // each object gets there.
      treasure->transform().SetPosition({0, 0, 20});
      Rigidbody& rb = treasure->AddComponent<Rigidbody>();
      rb.SetKinematic(true);
      rb.SetUseGravity(false);
      treasure->AddComponent<BoxCollider>().isTrigger = true;
    }
    FinishCube& cube = t.Cube(20, 0);
    t.tw.Frame();
    t.InGame();
    SceneObject& firstIn = treasureFirst ? *treasure : cube.gameObject();
    SceneObject& secondIn = treasureFirst ? cube.gameObject() : *treasure;
    FinishTrack::IntoFallZone(firstIn);
    t.tw.Frames(2);
    // A treasure starts the completion on contact. A cube first has to go through the enemy's
    // punch, so two frames later nothing has started.
    EXPECT_EQ(t.fall->levelCompleteStarted(), treasureFirst) << "the run's end asks only after the blow";
    if (treasureFirst) {
      EXPECT_EQ(t.gm->gamestate, GameState::InGame) << "a treasure does not wait for the run's end";
    }
    t.tw.Seconds(0.5);
    FinishTrack::IntoFallZone(secondIn);
    // With the treasure first, about 1.25 s have passed since its contact, more than the 1 s
    // delay, so one completion is in. With the cube first, the treasure arrived only 0.75 s ago
    // and none is due yet.
    t.tw.Seconds(0.75);
    EXPECT_EQ(t.Completions(), treasureFirst ? 1 : 0);
    t.tw.Seconds(3);
    // After 3 more seconds both requests have been made in either order, and there is still a
    // single completion.
    EXPECT_EQ(t.Completions(), 1);
    EXPECT_EQ(t.fall->count, 1);
    EXPECT_EQ(t.gm->gamestate, GameState::NextGame);
  }
}

}  // namespace
