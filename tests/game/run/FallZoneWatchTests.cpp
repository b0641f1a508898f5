// The fall zone's watch over a run that could not end the usual way: every cube taken, or cubes the arms
// hold off.

#include "FinishTrack.h"

#include <gtest/gtest.h>

#include <vector>

using namespace finish_test;
using GameState = GameManager::GameState;

namespace {

// ---- A run that could not end -----------------------------------------------------------------------

// The buff zone's catch: the cube flies to the player and its enemy no longer stands.
void Catch(FinishTrack& t, FinishCube& cube) {
  cube.BuffEnter();
  std::erase_if(t.gm->enemyList, [&](const Ref<SceneObject>& e) { return e.get() == &cube.gameObject(); });
}

TEST(FallZone, ARunWhoseEveryCubeIsTakenEndsWithoutABlow) {
  // The first cube leaves the track either still flying in or already paid; the run waits for the last.
  for (bool firstPaid : {false, true}) {
    SCOPED_TRACE(firstPaid ? "first cube paid" : "first cube flying");
    FinishTrack t;
    FinishCube& first = t.Cube(20, 0);
    FinishCube& last = t.Cube(24, 1.6f);
    t.tw.Frame();
    t.InGame();
    Catch(t, first);
    if (firstPaid) first.PlayerEnter();
    t.tw.Seconds(1);
    EXPECT_EQ(t.fall->count, 0) << "a cube is still on the track";
    EXPECT_EQ(t.gm->gamestate, GameState::InGame);

    Catch(t, last);
    t.tw.Frame(kFrame);
    EXPECT_EQ(t.fall->count, 1) << "no cube can reach the fall zone any more: the run ends";
    EXPECT_EQ(t.gm->gamestate, GameState::NextGame);
    EXPECT_EQ(t.gm->cubeSpeed, 0.f);
    EXPECT_FALSE(t.steering->enabled());
    EXPECT_TRUE(last.isBuff) << "the last cube still flies in";

    // The level completes when a blow would have landed, and nobody is knocked away.
    const double started = t.Until([&] { return t.fall->levelCompleteStarted(); }, 3);
    EXPECT_NEAR(started, 1.25, 1.5 * kFrame);
    EXPECT_TRUE(t.attack->enabled());
    EXPECT_TRUE(t.hips->isKinematic());
    EXPECT_EQ(t.body->sharedMaterial(), t.skin);
    t.tw.Seconds(4);
    EXPECT_EQ(t.Completions(), 1);
  }
}

TEST(FallZone, CubesTheArmsHoldOffEndTheRunWhereTheyStandAfterTenSeconds) {
  // An arm that punches the nearest cube whenever it comes within 11.8 units, `every` seconds at most;
  // `stopsAt`: it stops punching then (the player steps aside).
  struct Case {
    const char* name;
    float knockBack;
    double every;
    double stopsAt;
    float cubeSpeed;
    bool heldOff;  // the run ends by the hold, else by the cube's fall
  };
  const Case cases[] = {
      {"knocked back 3 a punch: it hovers for ever", 3.f, 0.3, 1e9, 1.5f, true},
      {"knocked back 1 a punch: it creeps in", 1.f, 0.3, 1e9, 1.5f, false},
      // Under 0.1 unit a frame, for the 15 s it takes: each step is too small to count, their sum is not.
      {"a slower cube knocked back 0.5 a punch creeps in slowly", 0.5f, 0.3, 1e9, 1.f, false},
      {"let through after 8 s", 3.f, 0.3, 8, 1.5f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FinishTrack t;
    FinishCube& front = t.Cube(13, 0);
    FinishCube& behind = t.Cube(15.3f, 0);
    t.tw.Frame();
    t.InGame();
    t.gm->chestAddForce = c.knockBack;
    t.gm->cubeSpeed = c.cubeSpeed;
    double now = 0;
    double lastPunch = -1;
    while (t.fall->count == 0 && now < 40) {
      if (now < c.stopsAt && now - lastPunch >= c.every) {
        FinishCube* nearest = front.transform().position().z < behind.transform().position().z ? &front : &behind;
        if (nearest->transform().position().z < 11.8f) {
          nearest->PunchDoor();
          lastPunch = now;
        }
      }
      t.tw.Frame(kFrame);
      now += kFrame;
    }
    ASSERT_EQ(t.fall->count, 1) << "the run ended";
    EXPECT_EQ(t.gm->gamestate, GameState::NextGame);
    EXPECT_FALSE(t.steering->enabled());
    FinishCube& ender = front.transform().position().z < behind.transform().position().z ? front : behind;
    if (c.heldOff) {
      EXPECT_GE(now, 10.0) << "only after ten seconds without progress";
      EXPECT_LT(now, 12.0);
      EXPECT_GT(ender.transform().position().z, 10.f) << "where it stands, not in the fall zone";
      EXPECT_TRUE(BodyOf(ender)->isKinematic()) << "a cube on the track does not tumble";
    } else {
      EXPECT_LT(ender.transform().position().z, -2.f) << "ended by the fall, behind the character";
      EXPECT_FALSE(BodyOf(ender)->isKinematic());
    }
    // Either way its enemy knocks the character away and the level completes once.
    const Vector3 standsAt = ender.transform().position();
    t.tw.Seconds(1.5);
    EXPECT_FALSE(t.attack->enabled());
    EXPECT_FALSE(t.hips->isKinematic());
    if (c.heldOff) {
      EXPECT_EQ(ender.transform().position(), standsAt) << "the cubes halt";
    }
    t.tw.Seconds(3);
    EXPECT_EQ(t.Completions(), 1);
  }
}

TEST(FallZone, TheWatchWaitsForTheFinishZoneToShowAndTheClockForThePause) {
  FinishTrack t;
  FinishCube& cube = t.Cube(30, 0);
  t.zone->SetActive(false);
  t.tw.Frame();
  t.InGame();
  t.tw.Seconds(12);
  EXPECT_EQ(t.fall->count, 0) << "a hidden finish zone is not watched";

  t.zone->SetActive(true);
  t.tw.Frame(kFrame);
  // Paused: no game time passes, so nothing counts as held off however long the pause.
  t.gm->cubeSpeed = 0.f;
  Time::SetTimeScale(0.f);
  t.tw.Seconds(15);
  EXPECT_EQ(t.fall->count, 0);
  Time::SetTimeScale(1.f);
  t.tw.Seconds(9);
  EXPECT_EQ(t.fall->count, 0) << "nine seconds of standing still are not ten";
  t.tw.Seconds(1.5);
  EXPECT_EQ(t.fall->count, 1);
  EXPECT_TRUE(cube.isSlide);
}

TEST(FallZone, ItsSequencesStopWithIt) {
  FinishTrack t;
  FinishCube& cube = t.Cube(-2.5f);
  t.tw.Frame();
  t.InGame();
  t.Until([&] { return t.fall->count > 0; });
  ASSERT_EQ(t.fall->count, 1);
  t.fall->SetEnabled(false);
  t.tw.Seconds(3);
  EXPECT_TRUE(cube.isSlide) << "the cube's sequence ended with the zone";
  EXPECT_TRUE(t.attack->enabled()) << "no blow";
  EXPECT_EQ(t.Completions(), 0);
}

}  // namespace
