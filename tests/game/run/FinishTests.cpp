/*
 * Tests how a run ends, from a single cube's slide, flight and payout to the zone behind the
 * player that closes the level. FinishTrack builds the bare scene and runs a frame; a test then
 * adds cubes, runs another frame to set them up, switches the run on and steps time. A cube that
 * is caught goes through BuffEnter and PlayerEnter and pays, while one that falls behind or is
 * held off too long makes the fall zone end the run. The tests steer and observe this through the
 * shared GameManager: its state, cube speed, push and enemy list.
 */
#include "engine/anim/Animator.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/store/Prefs.h"
#include "game/arm/FinishManager.h"
#include "game/arm/MovementHandler.h"
#include "game/arm/PlayerAttackBehaviour.h"
#include "game/economy/CurrenciesHandler.h"
#include "game/economy/SaveLoadManager.h"
#include "game/flow/GameManager.h"
#include "game/flow/InGameUI.h"
#include "game/run/Bomb.h"
#include "game/run/FallObjectController.h"
#include "game/run/FinishCube.h"
#include "game/run/Gold.h"
#include "game/run/Multiplier.h"
#include "game/run/PlayerDetection.h"
#include "game/run/YearManager.h"
#include "game/scenes/ArmsConfig.h"
#include "game/scenes/FinishZonePrefab.h"
#include "game/scenes/GatePrefab.h"
#include "game/scenes/PickupPrefab.h"
#include "game/scenes/PlayerZonesPrefab.h"
#include "support/TestTrack.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

using namespace engine;
using testing_support::TestWorld;
using GameState = GameManager::GameState;

namespace {

// Until advances by this step, so a measured moment can be late by about a frame; the tolerances
// of the timing checks are multiples of it for that reason.
constexpr double kFrame = 1.0 / 30.0;

// A bare finish: the shared bare track with the character's hips (the body a blow pushes), the player's
// steering and arm, a sleeping level screen, the finish list and the real fall zone 4 units behind the
// player.
struct FinishTrack : testing_support::TestTrack {
  // These point at components held by the scene. The constructor fills them once, and they must
  // not be used after the scene is gone.
  MovementHandler* steering = nullptr;
  PlayerAttackBehaviour* attack = nullptr;
  Rigidbody* hips = nullptr;
  InGameUI* ui = nullptr;
  FinishManager* finish = nullptr;
  FallObjectController* fall = nullptr;
  SceneObject* zone = nullptr;
  // Kept here so that a test can compare the character's material with this very object after a
  // blow.
  MaterialRef grey = std::make_shared<Material>("Grey", Color{0.45f, 0.45f, 0.47f, 1});
  ArmsConfig arms;

  // Hands the base track the flight path and one turn angle for each of its three points; the
  // cubes' set-up copies both, as the first test checks.
  FinishTrack() : TestTrack(kBuffPath, {15, 15, 15}) {
    Scene& s = tw.scene();
    {
      Scene::BuildScope scope(s);
      hips = &s.CreateObject("Hips", &armature->transform()).AddComponent<Rigidbody>();
      // The mass enters the expected speed after a blow, which is worked out as force / 60 x 0.02.
      // Kinematic until then, so a body still kinematic later proves that no blow landed.
      hips->SetMass(60.f);
      hips->SetKinematic(true);
      steering = &player->AddComponent<MovementHandler>();
      steering->player = &player->transform();
      attack = &player->AddComponent<PlayerAttackBehaviour>();  // no Target: it never punches by itself
      attack->greyMat = grey;
      gm->A = attack;

      // A bare level screen: its completion sequence, its prize money and its analytics.
      ui = &s.CreateObject("LevelScreen").AddComponent<InGameUI>();

      zone = &s.CreateObject("FinishZone");
      finish = &zone->AddComponent<FinishManager>();
    }
    fall = &BuildFallZone(s, player->transform());
    // The shared instance is pointed at this screen by hand, before the frame below runs the
    // set-ups.
    InGameUI::instance = ui;
    tw.Frame();  // set-ups
  }

  // A cube at world (x, 0, z), listed on the finish manager; set up by the next frame.
  FinishCube& Cube(float z, float x = 0, bool treasure = false, int32_t boxIndex = 0) {
    FinishCubePlacement placement;
    // The zone object is not moved after its creation, so this local position is also the world
    // position the tests count with.
    placement.localPosition = {x, 0, z};
    placement.isTreasure = treasure;
    placement.boxIndex = boxIndex;
    FinishCube& cube = BuildFinishCube(tw.scene(), arms, &zone->transform(), placement);
    // Building a cube does not list it here; the payout tests read the size of this list and
    // expect each paid cube to leave it.
    finish->FinishCubes.emplace_back(&cube.gameObject());
    return cube;
  }

  int Completions() {
    int n = 0;
    for (const AnalyticsEvent& e : tw.analytics().events) n += e.kind == AnalyticsEvent::Kind::LevelCompleted;
    return n;
  }
  // Frames until `done` holds (at most `maxSeconds`); the game seconds that took.
  double Until(const std::function<bool()>& done, double maxSeconds = 5) {
    // The condition is tested before the first frame, so one that already holds returns 0. Running
    // out of time also just returns, with a value of about maxSeconds, so callers check the
    // condition again afterwards.
    double t = 0;
    while (!done() && t < maxSeconds) {
      tw.Frame(kFrame);
      t += kFrame;
    }
    return t;
  }
  // Puts an object just inside the fall zone (its near face is 4 units behind the player).
  static void IntoFallZone(SceneObject& o) { o.transform().SetPosition({o.transform().position().x, 0, -5.f}); }
};

Rigidbody* BodyOf(FinishCube& cube) { return cube.transform().GetChild(FinishCube::kBodyChild).gameObject().GetComponent<Rigidbody>(); }
SceneObject& EnemyOf(FinishCube& cube) { return cube.transform().GetChild(FinishCube::kEnemyChild).gameObject(); }
// The animator sits on the enemy's first child, while its attack behaviour sits on the enemy
// object itself.
Animator* EnemyAnimator(FinishCube& cube) { return EnemyOf(cube).transform().GetChild(0).gameObject().GetComponent<Animator>(); }

// ---- Set-up ---------------------------------------------------------------------------------------

TEST(FinishCube, SetUpShowsOneBoxModelOrNoneForATreasureAndRegistersAsAnEnemy) {
  FinishTrack t;
  // The indices compared below line up only if nothing else is registered before these four cubes.
  t.gm->enemyList.clear();
  struct Case {
    bool treasure;
    int32_t boxIndex;
    int shownBoxes;
  };
  // The second treasure check uses a valid index on purpose: {true, 1} must still show nothing.
  // Index 7 lies past the three models, and the cube is then set up without a box instead of
  // failing.
  const Case cases[] = {{false, 0, 1}, {false, 2, 1}, {true, 1, 0}, {false, 7, 0}};
  std::vector<FinishCube*> cubes;
  for (const Case& c : cases) cubes.push_back(&t.Cube(20, 0, c.treasure, c.boxIndex));
  // Written between building and the first frame, because the set-up in that frame applies it.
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
  // One second at 4.125 units takes the cube from z 30 to 25.875. The second case differs from the
  // first only by SpeedUp, which shows that the slide reads the cube speed as it goes.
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
  // Called after the cube is placed, so the flight starts from the chosen point. SpeedUp follows,
  // to show that the flight has a speed of its own and does not use cubeSpeed.
  flying.BuffEnter();
  t.gm->SpeedUp();
  EXPECT_EQ(t.gm->cubeSpeed, 0.f);
  const float standingZ = standing.transform().position().z;
  t.tw.Frames(6);  // 0.2 s
  EXPECT_NEAR(flying.transform().position().z, 13.2f - 15.f * 0.2f, 1e-3f);
  EXPECT_FLOAT_EQ(standing.transform().position().z, standingZ);
  // It reaches every point of the path, turning to their angles, then flies into the player.
  t.Until([&] { return flying.isBuffPlayer; });
  EXPECT_TRUE(flying.isBuffPlayer);
  // Three path points have been passed; entry 3 of the list is the end marker added by BuffEnter,
  // and from there the cube heads for the player.
  EXPECT_EQ(flying.buffTransformsIndex, 3);
  t.Until([&] { return glm::distance(flying.transform().position(), t.player->transform().position()) < 1e-3f; });
  // Repeated as a check because Until also returns when its five seconds are over.
  EXPECT_LT(glm::distance(flying.transform().position(), t.player->transform().position()), 1e-3f);
  EXPECT_NEAR(flying.transform().eulerAngles().z, 0.f, 1e-3f);
}

TEST(FinishCube, BuffEnterCountsTheCubeOnceAndHidesItsLid) {
  FinishTrack t;
  FinishCube& cube = t.Cube(5);
  t.tw.Frame();
  t.ui->moneyPrizeCollected = 0;
  // Switched to physics beforehand, so that the kinematic state at the end can only come from
  // BuffEnter.
  BodyOf(cube)->SetKinematic(false);
  cube.BuffEnter();
  cube.BuffEnter();  // a second contact cannot restart the flight or count again
  EXPECT_EQ(t.ui->moneyPrizeCollected, 1);
  EXPECT_FALSE(cube.isSlide);
  EXPECT_TRUE(cube.isBuff);
  // Three path points plus one. A second BuffEnter that was not ignored could have added another
  // marker here.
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
  // The sums follow 20 + 10 x (cubes entered + income level) with the count as it stands at the
  // payout. In "bbcc" the first cube entered when the count was 1, yet it pays 20 + 10 x 2 = 40
  // because the second had entered by then. Level 2 with one cube gives 20 + 10 x 3 = 50.
  const Case cases[] = {
      {0, "bcbcbc", {30, 40, 50}},
      {0, "bbcc", {40, 40}},
      {2, "bc", {50}},
      {3, "bcbbcc", {60, 80, 80}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.steps + " at level " + std::to_string(c.incomeLevel));
    FinishTrack t;
    for (int i = 0; i < c.incomeLevel; ++i) SaveLoadManager::IncreaseIncrementalLevel(FinishCube::kIncomeUpgrade);
    std::vector<FinishCube*> cubes;
    // One cube more than any case uses, so at least one stays listed to the end.
    for (int i = 0; i < 4; ++i) cubes.push_back(&t.Cube(20.f + 3.f * i));
    t.tw.Frame();
    t.ui->moneyPrizeCollected = 0;
    t.ui->levelEndPrizeMoney = 0;
    size_t entered = 0, collected = 0;
    std::vector<int64_t> paid;
    for (char step : c.steps) {
      if (step == 'b') {
        cubes[entered++]->BuffEnter();
        continue;
      }
      FinishCube& cube = *cubes[collected++];
      // The difference in coins isolates this cube's payout; the balance itself goes on growing
      // and is compared with the sum after the loop.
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
  Ref<SceneObject> cube = &t.Cube(20).gameObject();
  t.tw.Frame();
  // Paid directly, without a flight before it. The Ref above stays valid to ask afterwards, when
  // the component is already gone.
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
  // Each payout takes 0.4 off the push, giving 3, 2.6, 2.2, 1.8, 1.4. The fifth leaves it a hair
  // under 1 through rounding, which the tolerance accepts as 1; the sixth raises it to exactly 1,
  // and there it remains.
  const float expected[] = {3.f, 2.6f, 2.2f, 1.8f, 1.4f, 1.f, 1.f, 1.f};
  std::vector<FinishCube*> cubes;
  // The gap of 4 is wider than the longest push of 3, so pushed cubes do not pass one another.
  for (size_t i = 0; i < std::size(expected); ++i) cubes.push_back(&t.Cube(20.f + 4.f * static_cast<float>(i), 0));
  t.tw.Frame();
  for (size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE(i);
    FinishCube& cube = *cubes[i];
    const float z = cube.transform().position().z;
    cube.PunchDoor();
    t.tw.Seconds(0.1);
    EXPECT_GT(cube.transform().position().z, z) << "tweened over 0.2 s";
    EXPECT_LT(cube.transform().position().z, z + expected[i]);
    // 0.1 s and 0.2 s make 0.3 s, past the end of the 0.2 s tween, so the full push can be
    // measured.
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
    // BuffEnter has already stopped the slide; clearing the flight as well leaves the cube at rest
    // where the next line puts it, inside the player's trigger.
    cube.isBuff = false;  // straight in
    cube.transform().SetPosition(t.player->transform().position());
    t.tw.Frames(2);
    EXPECT_GT(t.Coins(), coins);
  }
  EXPECT_EQ(t.gm->chestAddForce, 1.f);
}

// ---- Falling objects ------------------------------------------------------------------------------

TEST(FallZone, GatesBombsAndGoldDropAndStopSlidingOneAndAHalfSecondsLater) {
  struct Case {
    const char* name;
    // Two pointers, because a gate is its own body while a bomb or a gold piece keeps its body on
    // its first child. The slide flag is read from the component, the physics from the body.
    std::function<std::pair<Component*, SceneObject*>(Scene&)> build;  // the object, its body
    // The cast back to the concrete type is valid because each case passes its own build result to
    // its own check.
    std::function<bool(Component*)> sliding;
  };
  const Case cases[] = {
      {"gate",
       [](Scene& s) {
         LevelData::Gate g;
         // Two units short of the zone's near face at -4, so the gate has to slide in by itself.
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
    // A year other than the untouched one, so that a later reading of 120 shows the fall neither
    // added nor took years.
    Prefs::SetInt(YearManager::kYearKey, 120);
    auto [object, bodyObject] = c.build(t.tw.scene());
    t.tw.Frame();
    t.InGame();
    Rigidbody* body = bodyObject->GetComponent<Rigidbody>();
    ASSERT_NE(body, nullptr);
    ASSERT_TRUE(body->isKinematic());
    const double took = t.Until([&] { return !body->isKinematic(); });
    ASSERT_FALSE(body->isKinematic()) << "handed to physics when it slid into the fall zone";
    EXPECT_LT(took, 2.0);
    // The body's collider may be of either shape, so the second lookup runs only when there is no
    // box.
    Collider* solid = bodyObject->GetComponent<BoxCollider>();
    if (!solid) solid = bodyObject->GetComponent<SphereCollider>();
    ASSERT_NE(solid, nullptr);
    EXPECT_FALSE(solid->isTrigger);
    if (Animator* spin = bodyObject->GetComponent<Animator>()) {
      EXPECT_FALSE(spin->enabled());
    }
    const float y0 = bodyObject->transform().position().y;
    // 1.4 s and then 1.6 s after the handover bracket the moment the slide stops.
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
    // About 4.1 s have passed by then, well beyond the 2.25 s in which a finish cube would have
    // completed the level.
    t.tw.Seconds(2.5);
    EXPECT_EQ(t.Completions(), 0);
  }
}

TEST(FallZone, TheFirstFinishCubeEndsTheRunAndTheLevelCompletesOnce) {
  FinishTrack t;
  // Already behind the player and 1.5 units short of the zone's near face, so this cube gets there
  // first while the other two are still on the track.
  FinishCube& first = t.Cube(-2.5f, 0);
  FinishCube& second = t.Cube(2.f, 1.6f);
  FinishCube& other = t.Cube(12.f, -1.6f);
  t.tw.Frame();
  t.InGame();
  // Read before the end, since the completion event must carry the level that was being played.
  const int fakeLevel = SaveLoadManager::GetFakeLevel();

  t.Until([&] { return t.fall->count > 0; });
  ASSERT_EQ(t.fall->count, 1);
  EXPECT_EQ(t.gm->gamestate, GameState::NextGame);
  EXPECT_EQ(t.gm->cubeSpeed, 0.f);
  EXPECT_FALSE(t.steering->enabled()) << "the player can no longer steer";
  EXPECT_FALSE(BodyOf(first)->isKinematic());
  EXPECT_FALSE(BodyOf(first)->GetComponent<BoxCollider>()->isTrigger);
  for (FinishCube* cube : {&first, &second, &other}) EXPECT_FALSE(EnemyAnimator(*cube)->GetBool("isRunning"));
  // The cube has passed the player: its enemy turns round to face it.
  const Vector3 toPlayer = t.player->transform().position() - EnemyOf(first).transform().position();
  // Both vectors have length 1, so the dot product is the cosine of the angle between them; above
  // 0.9 means the enemy faces the player to within about 26 degrees.
  EXPECT_GT(glm::dot(EnemyOf(first).transform().forward(), glm::normalize(Vector3(toPlayer.x, toPlayer.y, toPlayer.z))), 0.9f);

  // A second cube reaching the zone later changes nothing.
  FinishTrack::IntoFallZone(second.gameObject());
  t.tw.Frames(2);
  EXPECT_EQ(t.fall->count, 1);
  EXPECT_TRUE(BodyOf(second)->isKinematic()) << "ignored: it keeps its physics settings";

  // The sequences run on: the cube stops at 0.7 s, its lid goes at 1.2 s, the enemy punches at 1 s, the
  // blow lands at 1.25 s and the level reports completion 1 s after that.
  PlayerAttackBehaviour* enemyArm = EnemyOf(first).GetComponent<PlayerAttackBehaviour>();
  // The two frames run above already belong to the sequence. The punch due at 1 s is therefore
  // measured at about 1 - 0.067 = 0.933 s, give or take 0.05 s.
  const double punch = t.Until([&] { return enemyArm->isAttackActive; });
  EXPECT_NEAR(punch, 1.0 - 2 * kFrame, 1.5 * kFrame);
  EXPECT_FALSE(first.isSlide);
  EXPECT_FLOAT_EQ(t.fall->countFall, 0.5f);
  EXPECT_TRUE(t.attack->enabled());
  const double blow = t.Until([&] { return !t.attack->enabled(); });
  // The second wait starts where the first ended, so their sum is compared: 1.25 s less the same
  // two frames.
  EXPECT_NEAR(punch + blow, 1.25 - 2 * kFrame, 1.5 * kFrame);
  EXPECT_EQ(t.body->sharedMaterial(), t.grey) << "the beaten character turns grey";
  EXPECT_FALSE(t.animator->enabled());
  EXPECT_FALSE(t.hips->isKinematic()) << "the blow hands the body to physics";
  ASSERT_TRUE(t.fall->punchPs);
  EXPECT_EQ(t.fall->punchPs->transform().parent(), nullptr) << "the flash stays where the blow landed";
  EXPECT_TRUE(t.fall->punchPs->isPlaying());
  EXPECT_TRUE(t.fall->levelCompleteStarted());
  // Lets physics step at least once after the blow; before that the velocity would not show it.
  t.tw.Frames(3);
  // One physics step of the blow: 5000 / 60 x 0.02 back, 2500 / 60 x 0.02 up (gravity pulls a little).
  EXPECT_NEAR(t.hips->velocity().z, -5000.f / 60.f * 0.02f, 0.05f) << "knocked away";
  // The 1.2 s mark has passed, so the first cube's lid is gone. The second was ignored by the zone
  // and has no sequence, so its lid stays.
  EXPECT_FALSE(first.transform().GetChild(FinishCube::kHiddenAtBuffChild).gameObject().activeSelf());
  EXPECT_TRUE(second.transform().GetChild(FinishCube::kHiddenAtBuffChild).gameObject().activeSelf());

  EXPECT_EQ(t.Completions(), 0);
  // The blow came at about 1.25 s and three frames have run since, so this second ends near 2.35
  // s, just past the completion at 2.25 s.
  t.tw.Seconds(1.0);
  ASSERT_EQ(t.Completions(), 1);
  t.tw.Seconds(3);
  EXPECT_EQ(t.Completions(), 1);
  EXPECT_EQ(t.tw.analytics().events.back().level, fakeLevel);
  EXPECT_FALSE(EnemyOf(second).GetComponent<PlayerAttackBehaviour>()->isAttackActive);
}

// A "Treasure" collider and the run's end may both ask for the completion; it runs once either way.
TEST(FallZone, ATreasureContactCompletesTheLevelAtOnceAndOnlyOnce) {
  for (bool treasureFirst : {true, false}) {
    SCOPED_TRACE(treasureFirst ? "treasure, then the run's end" : "the run's end, then treasure");
    FinishTrack t;
    SceneObject* treasure = nullptr;
    {
      Scene::BuildScope scope(t.tw.scene());
      treasure = &t.tw.scene().CreateObject("Treasure");
      treasure->SetTag("Treasure");
      treasure->transform().SetPosition({0, 0, 20});
      Rigidbody& rb = treasure->AddComponent<Rigidbody>();
      // Without gravity and kinematic, the treasure stays at its place until the test moves it.
      rb.SetKinematic(true);
      rb.SetUseGravity(false);
      treasure->AddComponent<BoxCollider>().isTrigger = true;
    }
    // From z 20 to the zone's face at -4 a cube would slide for almost 6 s at 4.125 units a
    // second, so within the timed part it gets there only when the test moves it.
    FinishCube& cube = t.Cube(20, 0);
    t.tw.Frame();
    t.InGame();
    SceneObject& firstIn = treasureFirst ? *treasure : cube.gameObject();
    SceneObject& secondIn = treasureFirst ? cube.gameObject() : *treasure;
    FinishTrack::IntoFallZone(firstIn);
    t.tw.Frames(2);
    EXPECT_EQ(t.fall->levelCompleteStarted(), treasureFirst) << "the run's end asks only after the blow";
    if (treasureFirst) {
      EXPECT_EQ(t.gm->gamestate, GameState::InGame) << "a treasure does not wait for the run's end";
    }
    t.tw.Seconds(0.5);
    FinishTrack::IntoFallZone(secondIn);
    // About 1.32 s have now passed since the first contact. A treasure that came first completed
    // at about 1 s. In the other order the treasure came at about 0.57 s, so its completion is due
    // near 1.57 s and none has been reported yet.
    t.tw.Seconds(0.75);
    EXPECT_EQ(t.Completions(), treasureFirst ? 1 : 0);
    // Long enough for the later request to have completed too: with the treasure first, the cube's
    // blow falls near 1.8 s and would complete near 2.8 s.
    t.tw.Seconds(3);
    EXPECT_EQ(t.Completions(), 1);
    EXPECT_EQ(t.fall->count, 1);
    EXPECT_EQ(t.gm->gamestate, GameState::NextGame);
  }
}

// ---- A run that could not end -----------------------------------------------------------------------

// The buff zone's catch: the cube flies to the player and its enemy no longer stands.
void Catch(FinishTrack& t, FinishCube& cube) {
  // Both halves are needed, as BuffEnter starts the flight but the test has to take the cube off
  // the enemy list itself.
  cube.BuffEnter();
  std::erase_if(t.gm->enemyList, [&](const Ref<SceneObject>& e) { return e.get() == &cube.gameObject(); });
}

TEST(FallZone, ARunWhoseEveryCubeIsTakenEndsWithoutABlow) {
  // The first cube leaves the track either still flying in or already paid; the run waits for the last.
  for (bool firstPaid : {false, true}) {
    SCOPED_TRACE(firstPaid ? "first cube paid" : "first cube flying");
    FinishTrack t;
    FinishCube& first = t.Cube(20, 0);
    // Far enough out that one second of sliding, about 4 units, leaves it well in front of the
    // player.
    FinishCube& last = t.Cube(24, 1.6f);
    t.tw.Frame();
    t.InGame();
    Catch(t, first);
    if (firstPaid) first.PlayerEnter();
    t.tw.Seconds(1);
    EXPECT_EQ(t.fall->count, 0) << "a cube is still on the track";
    EXPECT_EQ(t.gm->gamestate, GameState::InGame);

    Catch(t, last);
    // One frame is enough for the zone to notice that the last cube was caught.
    t.tw.Frame(kFrame);
    EXPECT_EQ(t.fall->count, 1) << "no cube can reach the fall zone any more: the run ends";
    EXPECT_EQ(t.gm->gamestate, GameState::NextGame);
    EXPECT_EQ(t.gm->cubeSpeed, 0.f);
    EXPECT_FALSE(t.steering->enabled());
    EXPECT_TRUE(last.isBuff) << "the last cube still flies in";

    // The level completes when a blow would have landed, and nobody is knocked away.
    const double started = t.Until([&] { return t.fall->levelCompleteStarted(); }, 3);
    // The same delay as for a blow, counted from the frame in which the run ended.
    EXPECT_NEAR(started, 1.25, 1.5 * kFrame);
    // The arm still enabled, the hips still kinematic and the skin unchanged are the three things
    // a blow would have altered.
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
    // 1e9 lies far beyond the loop's 40 s, so in those cases the punching does not stop.
    double stopsAt;
    float cubeSpeed;
    bool heldOff;  // the run ends by the hold, else by the cube's fall
  };
  // In the slow case the cube covers the 15.8 units from 11.8 to -4 in about 15 s, close to 0.035
  // a frame. Progress must therefore be added up over frames, or this run would be ended as held
  // off.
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
    // Starting at -1 makes the first punch available at once, as 0 - (-1) is already more than
    // 0.3.
    double lastPunch = -1;
    while (t.fall->count == 0 && now < 40) {
      if (now < c.stopsAt && now - lastPunch >= c.every) {
        // Chosen anew for each punch, because a push of 3 can carry the front cube past the one
        // 2.3 units behind it.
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
    // After pushes the cube that began in front may be the farther one, so the one that ended the
    // run is found by position.
    FinishCube& ender = front.transform().position().z < behind.transform().position().z ? front : behind;
    if (c.heldOff) {
      EXPECT_GE(now, 10.0) << "only after ten seconds without progress";
      // The two spare seconds cover the approach from 13 to 11.8, during which the cubes still
      // make progress.
      EXPECT_LT(now, 12.0);
      EXPECT_GT(ender.transform().position().z, 10.f) << "where it stands, not in the fall zone";
      EXPECT_TRUE(BodyOf(ender)->isKinematic()) << "a cube on the track does not tumble";
    } else {
      EXPECT_LT(ender.transform().position().z, -2.f) << "ended by the fall, behind the character";
      EXPECT_FALSE(BodyOf(ender)->isKinematic());
    }
    // Either way its enemy knocks the character away and the level completes once.
    const Vector3 standsAt = ender.transform().position();
    // Past the blow at 1.25 s, but before the completion a second later.
    t.tw.Seconds(1.5);
    EXPECT_FALSE(t.attack->enabled());
    EXPECT_FALSE(t.hips->isKinematic());
    if (c.heldOff) {
      // Compared exactly: with the cube speed at 0 the position must not change at all.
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
  // Two seconds more than the hold limit, so a watch that ran on the hidden zone would have ended
  // the run by now.
  t.tw.Seconds(12);
  EXPECT_EQ(t.fall->count, 0) << "a hidden finish zone is not watched";

  t.zone->SetActive(true);
  // Gives the watch a frame with the zone showing before time is stopped.
  t.tw.Frame(kFrame);
  // Paused: no game time passes, so nothing counts as held off however long the pause.
  t.gm->cubeSpeed = 0.f;
  Time::SetTimeScale(0.f);
  t.tw.Seconds(15);
  EXPECT_EQ(t.fall->count, 0);
  // The time scale is global, so it has to be put back for later tests too; the check above is an
  // EXPECT, so a failure there still reaches this line.
  Time::SetTimeScale(1.f);
  t.tw.Seconds(9);
  EXPECT_EQ(t.fall->count, 0) << "nine seconds of standing still are not ten";
  // 9 + 1.5 = 10.5 s of standing still, past the limit of ten.
  t.tw.Seconds(1.5);
  EXPECT_EQ(t.fall->count, 1);
  // The run ended at most about half a second ago, and the sequence stops the cube only after 0.7
  // s.
  EXPECT_TRUE(cube.isSlide);
}

TEST(FallZone, ItsSequencesStopWithIt) {
  FinishTrack t;
  FinishCube& cube = t.Cube(-2.5f);
  t.tw.Frame();
  t.InGame();
  t.Until([&] { return t.fall->count > 0; });
  ASSERT_EQ(t.fall->count, 1);
  // Disabled as soon as the run has ended, before any timed step. The slide's stop at 0.7 s, the
  // blow at 1.25 s and the completion at 2.25 s would all fall within the next three seconds.
  t.fall->SetEnabled(false);
  t.tw.Seconds(3);
  EXPECT_TRUE(cube.isSlide) << "the cube's sequence ended with the zone";
  EXPECT_TRUE(t.attack->enabled()) << "no blow";
  EXPECT_EQ(t.Completions(), 0);
}

}  // namespace
