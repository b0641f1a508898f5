/*
 * Checks the finish of a launched level instead of a bare track: one test inspects the finish zone
 * the scene builds from the level data, the other presses start and lets the run end with no
 * further input. LevelFlow launches the scene, presses buttons, steps the time and gathers the
 * analytics events, which Completions counts. Launch has to come first, because the tests look
 * their objects up in the active scene.
 */
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Text.h"
#include "game/arm/FinishManager.h"
#include "game/economy/SaveLoadManager.h"
#include "game/flow/GameManager.h"
#include "game/flow/InGameUI.h"
#include "game/run/FallObjectController.h"
#include "game/run/FinishCube.h"
#include "game/scenes/LevelData.h"
#include "../flow/LevelFlowFixture.h"

#include <gtest/gtest.h>

using namespace engine;
using testing_support::LevelFlow;

namespace {

// Counts instead of searching, so a level reported complete twice is caught as well.
int Completions(LevelFlow& f) {
  int n = 0;
  for (const AnalyticsEvent& e : f.events()) n += e.kind == AnalyticsEvent::Kind::LevelCompleted;
  return n;
}

TEST(FinishLevel, TheZoneHoldsTheLevelsCubesUnderTheFinishWithTheContactModel) {
  LevelFlow f;
  f.Launch();
  const LevelData level = LevelData::Load(testing_support::AssetsDir() / "levels" / "level1.json");
  // The argument lets the search include inactive objects; the zone above these cubes is still
  // hidden.
  std::vector<FinishCube*> cubes = SceneManager::GetActiveScene().FindObjectsOfType<FinishCube>(true);
  ASSERT_EQ(static_cast<int32_t>(cubes.size()), level.finish.count);
  ASSERT_GE(cubes.size(), 10u);
  ASSERT_LE(cubes.size(), 20u);
  FinishManager* finish = nullptr;
  int treasures = 0;
  for (FinishCube* cube : cubes) {
    const SceneObject& root = cube->gameObject();
    ASSERT_NE(root.transform().parent(), nullptr);
    SceneObject& zone = root.transform().parent()->gameObject();
    EXPECT_EQ(zone.name(), "FinishZone");
    EXPECT_FALSE(zone.activeSelf()) << "hidden until 30 s into the run";
    finish = zone.GetComponent<FinishManager>();
    EXPECT_EQ(root.tag(), "Cube");
    EXPECT_NE(root.GetComponent<BoxCollider>(), nullptr);
    EXPECT_EQ(root.transform().GetChild(1).gameObject().tag(), "Detection");
    EXPECT_EQ(root.transform().GetChild(2).gameObject().tag(), "Collect");
    EXPECT_TRUE(root.transform().GetChild(0).gameObject().GetComponent<Rigidbody>()->isKinematic());
    EXPECT_EQ(cube->Scale, level.finish.scale);
    treasures += cube->isTreasure;
  }
  EXPECT_EQ(treasures, static_cast<int>(level.finish.treasure.size()));
  ASSERT_NE(finish, nullptr);
  EXPECT_EQ(finish->FinishCubes.size(), cubes.size());
  EXPECT_NE(SceneManager::GetActiveScene().FindObjectOfType<FallObjectController>(), nullptr);
}

TEST(FinishLevel, ARunFromTheTapEndsByItselfWhenTheFirstCubeFalls) {
  LevelFlow f;
  f.Launch();
  // Read before the run, because the completion event is compared with the level shown at the
  // start.
  const int shown = SaveLoadManager::GetFakeLevel();
  EXPECT_EQ(f.ui().levelText->text, std::to_string(shown));
  f.Press("StartLevel");
  ASSERT_EQ(GameManager::instance->gamestate, GameManager::GameState::InGame);
  f.tw.Seconds(30.5);
  ASSERT_TRUE(f.ui().finishObject->activeInHierarchy()) << "the finish zone shows";
  FallObjectController* fall = SceneManager::GetActiveScene().FindObjectOfType<FallObjectController>();
  ASSERT_NE(fall, nullptr);

  double waited = 0;
  // Stops at the first completion or after 60 s of waiting; the assertion below tells the two
  // apart.
  while (Completions(f) == 0 && waited < 60) {
    f.tw.Seconds(0.5);
    waited += 0.5;
  }
  ASSERT_EQ(Completions(f), 1) << "the level completes by itself";
  EXPECT_EQ(fall->count, 1) << "ended by the first cube to fall";
  EXPECT_EQ(GameManager::instance->cubeSpeed, 0.f);
  EXPECT_EQ(GameManager::instance->gamestate, GameManager::GameState::NextGame);
  const AnalyticsEvent& done = f.events().back();
  EXPECT_EQ(done.kind, AnalyticsEvent::Kind::LevelCompleted);
  EXPECT_EQ(done.level, shown);
  // Time for the panel to open, and for a second completion to show up if there were one.
  f.tw.Seconds(2);
  EXPECT_TRUE(f.ui().levelCompletePanel->activeSelf());
  EXPECT_EQ(f.ui().prizeMoneyText->text, std::to_string(f.ui().levelEndPrizeMoney));
  EXPECT_EQ(Completions(f), 1);
}

}  // namespace
