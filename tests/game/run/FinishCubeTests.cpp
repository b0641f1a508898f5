// A finish cube on its own: how it is set up, how it moves, what it pays and how it softens the next blow.
#include "engine/physics/BoxCollider.h"
#include "engine/render/ParticleSystem.h"
#include "game/economy/SaveLoadManager.h"
#include "game/scenes/PlayerZonesPrefab.h"

#include "FinishTrack.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

using namespace finish_test;
using GameState = GameManager::GameState;

namespace {

// ---- Set-up ---------------------------------------------------------------------------------------

TEST(FinishCube, SetUpShowsOneBoxModelOrNoneForATreasureAndRegistersAsAnEnemy) {
  FinishTrack t;
  // Emptied first so that entry i of the list is cube i once the next frame has set the cubes up.
  t.gm->enemyList.clear();
  struct Case {
    bool treasure;
    int32_t boxIndex;
    int shownBoxes;
  };
  // Being a treasure wins over a valid index, so {true, 1} shows no box; index 7 matches none of
  // the three models and shows none either.
  const Case cases[] = {{false, 0, 1}, {false, 2, 1}, {true, 1, 0}, {false, 7, 0}};
  std::vector<FinishCube*> cubes;
  for (const Case& c : cases) cubes.push_back(&t.Cube(20, 0, c.treasure, c.boxIndex));
  // Set before the frame below, since the cube's set-up is what turns Scale into the local scale
  // checked later.
  for (FinishCube* cube : cubes) cube->Scale = 1.25f;
  t.tw.Frame();
  ASSERT_EQ(t.gm->enemyList.size(), std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(i);
    FinishCube& cube = *cubes[i];
    EXPECT_EQ(t.gm->enemyList[i].get(), &cube.gameObject());
    EXPECT_TRUE(cube.isSlide);
    EXPECT_EQ(cube.buffTransforms.size(), 3u);
    EXPECT_EQ(cube.buffRotation, (std::vector<float>{15, 15, 15}));
    EXPECT_EQ(cube.transform().localScale(), Vector3(1.25f));
    const Transform& body = cube.transform().GetChild(FinishCube::kBodyChild);
    int shown = 0;
    for (size_t k = 0; k < 3; ++k) {
      const bool active = body.GetChild(k).gameObject().activeSelf();
      shown += active;
      if (active) {
        EXPECT_EQ(static_cast<int32_t>(k), cases[i].boxIndex);
      }
    }
    EXPECT_EQ(shown, cases[i].shownBoxes);
  }
}

// ---- Motion ---------------------------------------------------------------------------------------

TEST(FinishCube, SlidesAtTheCubeSpeedOnlyWhileTheRunIsOn) {
  struct Case {
    GameState state;
    bool speedUp;
    float unitsPerSecond;
  };
  // SpeedUp brings the cube speed to 0, so a running game after it expects no movement; in Start
  // and NextGame the cubes stand still though their speed was not touched.
  for (const Case c : {Case{GameState::InGame, false, 4.125f}, Case{GameState::InGame, true, 0.f},
                       Case{GameState::Start, false, 0.f}, Case{GameState::NextGame, false, 0.f}}) {
    SCOPED_TRACE(static_cast<int>(c.state) * 10 + c.speedUp);
    FinishTrack t;
    FinishCube& cube = t.Cube(30, 1.6f);
    t.tw.Frame();
    t.gm->gamestate = c.state;
    if (c.speedUp) t.gm->SpeedUp();
    const Vector3 before = cube.transform().position();
    t.tw.Seconds(1.0);
    const Vector3 after = cube.transform().position();
    EXPECT_NEAR(before.z - after.z, c.unitsPerSecond, 0.01f) << "toward the player, along the track";
    EXPECT_NEAR(after.x, 1.6f, 1e-4f);
  }
}

TEST(FinishCube, AFlyingCubeKeepsFlyingAtFifteenAfterTheCubesStopped) {
  FinishTrack t;
  FinishCube& flying = t.Cube(10);
  FinishCube& standing = t.Cube(20);
  t.tw.Frame();
  t.InGame();
  flying.transform().SetPosition({0, 1.6f, 13.2f});  // 10 units from the first path point
  flying.BuffEnter();
  t.gm->SpeedUp();
  EXPECT_EQ(t.gm->cubeSpeed, 0.f);
  const float standingZ = standing.transform().position().z;
  // In 0.2 s at 15 units a second the cube covers 3 of the 10 units and ends at z 10.2, so it is
  // still on the straight stretch before the first path point.
  t.tw.Frames(6);  // 0.2 s
  EXPECT_NEAR(flying.transform().position().z, 13.2f - 15.f * 0.2f, 1e-3f);
  EXPECT_FLOAT_EQ(standing.transform().position().z, standingZ);
  // It reaches every point of the path, turning to their angles, then flies into the player.
  t.Until([&] { return flying.isBuffPlayer; });
  EXPECT_TRUE(flying.isBuffPlayer);
  // Indices 0 to 2 are the path points; 3 is the marker that BuffEnter appended, reached when the
  // path is used up.
  EXPECT_EQ(flying.buffTransformsIndex, 3);
  t.Until([&] { return glm::distance(flying.transform().position(), t.player->transform().position()) < 1e-3f; });
  EXPECT_LT(glm::distance(flying.transform().position(), t.player->transform().position()), 1e-3f);
  EXPECT_NEAR(flying.transform().eulerAngles().z, 0.f, 1e-3f);
}

TEST(FinishCube, BuffEnterCountsTheCubeOnceAndHidesItsLid) {
  FinishTrack t;
  FinishCube& cube = t.Cube(5);
  t.tw.Frame();
  t.ui->moneyPrizeCollected = 0;
  // The body is handed to physics first; otherwise the last check would pass even if BuffEnter
  // never made it kinematic.
  BodyOf(cube)->SetKinematic(false);
  cube.BuffEnter();
  cube.BuffEnter();  // a second contact cannot restart the flight or count again
  EXPECT_EQ(t.ui->moneyPrizeCollected, 1);
  EXPECT_FALSE(cube.isSlide);
  EXPECT_TRUE(cube.isBuff);
  EXPECT_EQ(cube.buffTransforms.size(), 4u) << "the path and one end marker";
  EXPECT_FLOAT_EQ(cube.buffTransforms.back().x, 0.f);
  EXPECT_FALSE(cube.transform().GetChild(FinishCube::kHiddenAtBuffChild).gameObject().activeSelf());
  EXPECT_TRUE(BodyOf(cube)->isKinematic());
}

// ---- Payouts --------------------------------------------------------------------------------------

TEST(FinishCube, PrizeGrowsWithTheCubesTakenAndTheIncomeUpgrade) {
  // 'b': the next cube enters the buff zone; 'c': the oldest flying cube reaches the player.
  struct Case {
    int incomeLevel;
    std::string steps;
    std::vector<int64_t> payouts;
  };
  // Each payout fits 20 + 10 x (cubes entered so far + income level), taken when the cube is paid,
  // not when it enters. In "bcbbcc" at level 3 the first pays 20 + 10 x (1 + 3) = 60; two more
  // then enter before either is paid, so both pay 20 + 10 x (3 + 3) = 80.
  const Case cases[] = {
      {0, "bcbcbc", {30, 40, 50}},
      {0, "bbcc", {40, 40}},
      {2, "bc", {50}},
      {3, "bcbbcc", {60, 80, 80}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.steps + " at level " + std::to_string(c.incomeLevel));
    FinishTrack t;
    // Raised one step at a time. The expected sums need each new FinishTrack to start again from
    // level 0.
    for (int i = 0; i < c.incomeLevel; ++i) SaveLoadManager::IncreaseIncrementalLevel(FinishCube::kIncomeUpgrade);
    std::vector<FinishCube*> cubes;
    // Four cubes for at most three steps of each kind, so the finish list is never emptied here.
    for (int i = 0; i < 4; ++i) cubes.push_back(&t.Cube(20.f + 3.f * i));
    t.tw.Frame();
    t.ui->moneyPrizeCollected = 0;
    t.ui->levelEndPrizeMoney = 0;
    size_t entered = 0, collected = 0;
    std::vector<int64_t> paid;
    for (char step : c.steps) {
      if (step == 'b') {
        // The two indices walk the same vector in order; a 'c' needs an earlier 'b' for its cube,
        // which the strings above respect.
        cubes[entered++]->BuffEnter();
        continue;
      }
      FinishCube& cube = *cubes[collected++];
      const int64_t before = t.Coins();
      cube.PlayerEnter();
      paid.push_back(t.Coins() - before);
      EXPECT_FALSE(cube.gameObject().activeSelf());
      EXPECT_EQ(t.finish->FinishCubes.size(), 4 - collected) << "a paying cube leaves the finish list";
      EXPECT_FALSE(cube.GetComponent<BoxCollider>()->enabled());
      ASSERT_TRUE(cube.buffParticle);
      EXPECT_EQ(cube.buffParticle->transform().parent(), nullptr) << "the burst outlives the cube";
      EXPECT_TRUE(cube.buffParticle->isPlaying());
    }
    EXPECT_EQ(paid, c.payouts);
    int64_t sum = 0;
    for (int64_t p : paid) sum += p;
    EXPECT_EQ(t.ui->levelEndPrizeMoney, sum);
    EXPECT_EQ(SaveLoadManager::GetCurrency("Coins"), sum) << "paid through the saved balance";
    EXPECT_TRUE(t.gm->goldParticle->isPlaying());
  }
}

TEST(FinishCube, ACollectedCubeIsDestroyedTwoSecondsLater) {
  FinishTrack t;
  // A Ref tests false once its object is destroyed, which a plain pointer could not show.
  Ref<SceneObject> cube = &t.Cube(20).gameObject();
  t.tw.Frame();
  cube->GetComponent<FinishCube>()->PlayerEnter();
  t.tw.Seconds(1.9);
  EXPECT_TRUE(cube);
  t.tw.Seconds(0.2);
  EXPECT_FALSE(cube);
}

// ---- Knock-back -----------------------------------------------------------------------------------

TEST(FinishCube, EachCollectedCubeShortensTheNextKnockBack) {
  // Collected through the player's own contact rule, which lowers the push after each payout.
  FinishTrack t;
  BuildPlayerTrigger(t.tw.scene(), t.player->transform());
  // The push starts at 3 and loses 0.4 with each payout: 3 - 5 x 0.4 = 1, which float arithmetic
  // leaves just below 1. The next payout sets it to 1, where it stays.
  const float expected[] = {3.f, 2.6f, 2.2f, 1.8f, 1.4f, 1.f, 1.f, 1.f};
  std::vector<FinishCube*> cubes;
  // Spaced 4 apart, so a push of at most 3 does not take a cube as far as the next one. The run is
  // not switched on, so no slide mixes with the measured push.
  for (size_t i = 0; i < std::size(expected); ++i) cubes.push_back(&t.Cube(20.f + 4.f * static_cast<float>(i), 0));
  t.tw.Frame();
  for (size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE(i);
    FinishCube& cube = *cubes[i];
    const float z = cube.transform().position().z;
    cube.PunchDoor();
    // Half of the tween, so the cube must be strictly between start and end; the further 0.2 s
    // below runs past its end.
    t.tw.Seconds(0.1);
    EXPECT_GT(cube.transform().position().z, z) << "tweened over 0.2 s";
    EXPECT_LT(cube.transform().position().z, z + expected[i]);
    t.tw.Seconds(0.2);
    EXPECT_NEAR(cube.transform().position().z - z, expected[i], 1e-4f);
    if (i == 5) {
      EXPECT_LT(t.gm->chestAddForce, 1.f) << "just under 1 after five";
    }
    if (i == 6) {
      EXPECT_EQ(t.gm->chestAddForce, 1.f) << "exactly 1 once it has dropped below";
    }
    // Into the player's trigger: paid, and the push shrinks.
    const int64_t coins = t.Coins();
    cube.BuffEnter();
    // With the flag cleared the flight no longer moves the cube, so it stays where it is put and
    // the contact does the paying.
    cube.isBuff = false;  // straight in
    cube.transform().SetPosition(t.player->transform().position());
    t.tw.Frames(2);
    EXPECT_GT(t.Coins(), coins);
  }
  EXPECT_EQ(t.gm->chestAddForce, 1.f);
}

}  // namespace
