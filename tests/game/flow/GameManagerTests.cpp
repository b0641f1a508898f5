/*
 * These tests drive the game manager and the two singleton bases through small scenes built in a
 * test world. The manager is reached in three ways: as the component itself, through its weak
 * static instance, and through a getter it registers with the static event list. The cases follow
 * those routes through loading, disabling, deactivating and unloading. The singleton cases
 * contrast a base that creates a missing object with one that only searches.
 */
#include "game/flow/EventManager.h"
#include "game/flow/GameManager.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

using namespace engine;
using testing_support::TestWorld;

namespace {

TEST(GameManager, OpensInStartWithDefaultTuningWhateverTheSceneStored) {
  TestWorld tw;
  tw.LoadScene([](Scene& s) {
    auto& gm = s.CreateObject("GameManager").AddComponent<GameManager>();
    gm.gamestate = GameManager::GameState::GameOver;
    gm.chestAddForce = 42;
    gm.cubeSpeed = 9;
  });
  GameManager* gm = GameManager::instance.get();
  ASSERT_NE(gm, nullptr);
  EXPECT_EQ(gm->gamestate, GameManager::GameState::Start);
  EXPECT_FLOAT_EQ(gm->chestAddForce, 3.f);
  EXPECT_FLOAT_EQ(gm->cubeSpeed, 1.5f);
  // The first call takes 1.5 to 0, and the second shows that 0 is where it stays.
  gm->SpeedUp();
  EXPECT_FLOAT_EQ(gm->cubeSpeed, 0.f);
  gm->SpeedUp();
  EXPECT_FLOAT_EQ(gm->cubeSpeed, 0.f) << "SpeedUp never raises the speed";
}

TEST(GameManager, RegistersExactlyOneGetterWhileEnabled) {
  TestWorld tw;
  tw.EmptyScene();
  // The list is static and outlives a scene, so it is emptied first and the count of 1 belongs to
  // this component alone.
  EventManager::getGameManager.Clear();
  auto& gm = tw.scene().CreateObject("GameManager").AddComponent<GameManager>();
  EXPECT_EQ(EventManager::getGameManager.size(), 1u);
  EXPECT_EQ(EventManager::getGameManager.Invoke(), &gm);
  gm.SetEnabled(false);
  EXPECT_TRUE(EventManager::getGameManager.empty());
  gm.SetEnabled(true);
  // By now the component has been enabled again, and the object goes off and on once more. A
  // registration without its matching removal would leave 2 or more getters here.
  gm.gameObject().SetActive(false);
  gm.gameObject().SetActive(true);
  EXPECT_EQ(EventManager::getGameManager.size(), 1u);
  tw.world().scenes().UnloadActive();
  EXPECT_TRUE(EventManager::getGameManager.empty()) << "a destroyed manager leaves no target behind";
}

TEST(GameManager, InstanceOfAnUnloadedSceneReadsAsGone) {
  TestWorld tw;
  tw.LoadScene([](Scene& s) { s.CreateObject("GameManager").AddComponent<GameManager>(); });
  EXPECT_TRUE(GameManager::instance);
  tw.world().scenes().UnloadActive();
  EXPECT_FALSE(GameManager::instance);
}

struct Found : GenericSingleton<Found> {};
struct Made : singleton<Made> {};

TEST(Singletons, SingletonFindsOrCreatesOneObjectNamedAfterTheType) {
  TestWorld tw;
  tw.EmptyScene();
  // The count is a baseline: two calls to Instance may add one object between them, not two.
  const size_t before = tw.scene().objectCount();
  Made* first = Made::Instance();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->gameObject().name(), "Made");
  EXPECT_EQ(Made::Instance(), first);
  EXPECT_EQ(tw.scene().objectCount(), before + 1);

  // A scene that already has one: it is returned and nothing is created.
  tw.LoadScene([](Scene& s) { s.CreateObject("holder").AddComponent<Made>(); }, 2);
  const size_t inScene = tw.scene().objectCount();
  Made* existing = Made::Instance();
  EXPECT_EQ(existing->gameObject().name(), "holder");
  EXPECT_EQ(tw.scene().objectCount(), inScene);
}

TEST(Singletons, GenericSingletonOnlyFindsAndLooksAgainNextTime) {
  TestWorld tw;
  tw.EmptyScene();
  EXPECT_EQ(Found::Instance(), nullptr);
  EXPECT_EQ(tw.scene().objectCount(), 0u);
  auto& f = tw.scene().CreateObject("f").AddComponent<Found>();
  EXPECT_EQ(Found::Instance(), &f);
}

}  // namespace
