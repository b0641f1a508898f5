#include "engine/core/Engine.h"
#include "game/flow/CardScreen.h"
#include "game/flow/GameManager.h"
#include "LevelFlowFixture.h"

#include <gtest/gtest.h>

using namespace engine;
using testing_support::LevelFlow;

namespace {

TEST(CardScreen, OpensFromTheStartPanelWithoutStartingTheRunAndGoesBack) {
  LevelFlow f;
  SaveLoadManager::SetLastPlayedLevel(3);
  f.Launch();
  const int cards = CardScreen::BuildIndex(f.ui().levelCountOfGame);
  EXPECT_EQ(cards, f.tw.world().scenes().sceneCount() - 1) << "the scene after the last level";
  Time::SetTimeScale(3);  // a fast-forwarded run left behind
  f.Press("OpenCards");
  f.tw.Frames(2);
  ASSERT_EQ(f.sceneIndex(), cards);
  EXPECT_EQ(GameManager::instance, nullptr) << "no run on the card screen";
  EXPECT_FLOAT_EQ(Time::timeScale(), 1.f);
  EXPECT_EQ(SaveLoadManager::GetLastPlayedLevel(), 3) << "never the saved level";
  f.Press("CloseCards");
  f.tw.Frames(3);
  EXPECT_EQ(f.sceneIndex(), 3);
  ASSERT_NE(GameManager::instance, nullptr);
  EXPECT_EQ(GameManager::instance->gamestate, GameManager::GameState::Start);
  EXPECT_TRUE(f.ui().tapToStartPanel->activeInHierarchy());
}

TEST(CardScreen, ASavedLevelOutsideTheLevelsGoesBackToTheFirst) {
  LevelFlow f;
  f.Launch();
  const int cards = CardScreen::BuildIndex(f.ui().levelCountOfGame);
  f.Press("OpenCards");
  f.tw.Frames(2);
  for (int saved : {cards, 0, -4}) {
    SaveLoadManager::SetLastPlayedLevel(saved);
    f.tw.world().scenes().LoadNow(cards);
    f.tw.Frames(1);
    f.Press("CloseCards");
    f.tw.Frames(2);
    EXPECT_EQ(f.sceneIndex(), 1) << saved;
  }
}

}  // namespace
