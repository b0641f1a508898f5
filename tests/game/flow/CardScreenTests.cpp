/*
 * Plays the card screen through a launched game: opening it from the start panel, leaving it
 * again, and using the controls, info panel and card collection inside it. The card scene sits
 * directly after the last level, so its index is derived from the level count, and the saved level
 * decides where closing leads. Button presses and scene loads take effect over the following
 * frames, which is why the tests run frames before they look at the result.
 */
#include "engine/ComponentApi.h"
#include "engine/physics/LayerMask.h"
#include "engine/ui/Text.h"
#include "game/cards/CardsHandler.h"
#include "game/combat/EnemyBehaviour.h"
#include "game/ui/InfoPanel.h"
#include "game/flow/CardScreen.h"
#include "game/flow/GameManager.h"
#include "LevelFlowFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fmt/format.h>

using namespace engine;
using testing_support::LevelFlow;

namespace {

TEST(CardScreen, OpensFromTheStartPanelWithoutStartingTheRunAndGoesBack) {
  LevelFlow f;
  SaveLoadManager::SetLastPlayedLevel(3);
  f.Launch();
  const int cards = CardScreen::BuildIndex(f.ui().levelCountOfGame);
  EXPECT_EQ(cards, f.tw.world().scenes().sceneCount() - 1) << "the scene after the last level";
  // Time scale is global and outlives a scene change, so the card screen has to bring it back to 1
  // itself.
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

// Level starts count attempts at a level: coming back from the cards to the same waiting start panel is not
// one, while a restart or the next level still is, also after a visit.
TEST(CardScreen, ComingBackFromTheCardsIsNotANewStartOfTheLevel) {
  LevelFlow f;
  SaveLoadManager::SetLastPlayedLevel(2);
  f.Launch();
  using engine::AnalyticsEvent;
  // The event number is one below the scene index: level scene 2 reports 1, and the next level
  // reports 2.
  ASSERT_EQ(f.events(), (std::vector{AnalyticsEvent::Started(1)}));
  // Two visits, so that ignoring only the first return would not be enough. The restart and the
  // next level below then show that a visit does not swallow a genuine start.
  for (int visit = 0; visit < 2; ++visit) {
    f.Press("OpenCards");
    f.tw.Frames(2);
    f.Press("CloseCards");
    f.tw.Frames(3);
    ASSERT_EQ(f.sceneIndex(), 2);
  }
  EXPECT_EQ(f.events(), (std::vector{AnalyticsEvent::Started(1)}));
  f.ui().RestartLevel();
  f.tw.Seconds(1.5);
  EXPECT_EQ(f.events(), (std::vector{AnalyticsEvent::Started(1), AnalyticsEvent::Started(1)})) << "a restart";
  f.Press("OpenCards");
  f.tw.Frames(2);
  f.Press("CloseCards");
  f.tw.Frames(3);
  f.ui().LoadNextLevel();
  f.tw.Seconds(1);
  EXPECT_EQ(f.events(), (std::vector{AnalyticsEvent::Started(1), AnalyticsEvent::Started(1),
                                     AnalyticsEvent::Started(2)}))
      << "the next level";
}

TEST(CardScreen, ASavedLevelOutsideTheLevelsGoesBackToTheFirst) {
  LevelFlow f;
  f.Launch();
  const int cards = CardScreen::BuildIndex(f.ui().levelCountOfGame);
  f.Press("OpenCards");
  f.tw.Frames(2);
  // The card screen's own index is a loadable scene but not a level, so a check against the scene
  // count alone would send the player back to the cards. 0 and -4 lie below the first level.
  for (int saved : {cards, 0, -4}) {
    SaveLoadManager::SetLastPlayedLevel(saved);
    // Each round ends in level 1, so the card screen is loaded again before the next saved value
    // is tried.
    f.tw.world().scenes().LoadNow(cards);
    f.tw.Frames(1);
    f.Press("CloseCards");
    f.tw.Frames(2);
    EXPECT_EQ(f.sceneIndex(), 1) << saved;
  }
}

}  // namespace

namespace {

// The card screen opened straight from the registry, its collection started.
struct CardScreenScene {
  LevelFlow f;
  int index = 0;
  // Has to run before index is used: the level count comes from the UI, which is available only
  // after Launch().
  void Open() {
    f.Launch();
    index = CardScreen::BuildIndex(f.ui().levelCountOfGame);
    f.tw.world().scenes().LoadNow(index);
    f.tw.Frames(2);
  }
};

TEST(CardScreen, EveryControlIsReachableByName) {
  CardScreenScene c;
  c.Open();
  for (const char* name : {"CloseCards", "BuyStatAttack", "BuyStatDefence", "BuyStatIncome", "Card0", "Slot0",
                           "BuyOffer1", "BuyOffer2"})
    EXPECT_TRUE(UIEventSystem::ScreenCenterOf(name).has_value()) << name;
  const SceneObject* enemy = c.f.tw.scene().Find("TrainingEnemy");
  // Fatal, since the next lines dereference the pointer.
  ASSERT_NE(enemy, nullptr);
  EXPECT_EQ(enemy->layer(), LayerMask::NameToLayer("Enemy"));
  EXPECT_NE(enemy->GetComponent<EnemyBehaviour>(), nullptr);
  EXPECT_FALSE(UIEventSystem::ScreenCenterOf("CloseInfoPanel").has_value()) << "the info panel waits hidden";
}

TEST(CardScreen, TheInfoPanelTheCardBuyingFindsShowsItsMessageUntilClosed) {
  CardScreenScene c;
  c.Open();
  Korvel::Helpers::InfoPanel* info = Korvel::Helpers::InfoPanel::GetInstance();
  ASSERT_NE(info, nullptr);
  // Compares addresses, so a panel instance left over from the level scene would not pass.
  EXPECT_EQ(&info->scene(), &c.f.tw.scene()) << "the card screen's own panel";
  info->ShowPanel(1, 2, 3);  // what a rising bought-card level asks for
  c.f.tw.Frame();
  EXPECT_EQ(c.f.tw.scene().Find("InfoLabel")->GetComponent<Text>()->text, "Card level up!");
  EXPECT_EQ(c.f.tw.scene().Find("InfoLevelFrom")->GetComponent<Text>()->text, "Level 2");
  EXPECT_EQ(c.f.tw.scene().Find("InfoLevelTo")->GetComponent<Text>()->text, "Level 3");
  c.f.Press("CloseInfoPanel");
  EXPECT_EQ(c.f.tw.scene().Find("InfoPanelCover"), nullptr) << "closed";
}

TEST(CardScreen, ThePlayerListsTheEquippedCardsWhenTheScreenOpens) {
  CardScreenScene c;
  c.Open();
  Korvel::Cards::CardsHandler* cards = Korvel::Cards::CardsHandler::GetInstance();
  ASSERT_NE(cards, nullptr);
  const Korvel::Cards::CardRef card = cards->GetCard(0);
  ASSERT_TRUE(card);
  cards->AddCard({card});
  // Equipping takes two steps: this call picks the card, and the next one names the slot that
  // receives it.
  cards->EquipItem(card);
  cards->EquippedItemSlot(0);
  c.f.tw.Frames(2);  // the equip choice ends on the next frame
  ASSERT_TRUE(cards->IsEquippedSlotFull(0));
  // Capturing starts after the card is equipped, so the lines searched below come from opening the
  // screen again and not from the equipping.
  Log::Capture capture;
  // Loads the same scene afresh; the equipped card has to survive that to be listed.
  c.f.tw.world().scenes().LoadNow(c.index);
  c.f.tw.Frames(2);
  const auto& lines = capture.lines();
  const auto name = std::find(lines.begin(), lines.end(), card->Name());
  // Both checks are fatal because of the iterators: name + 1 is undefined if the name was not
  // found, and reading it is undefined if the name was the last line.
  ASSERT_NE(name, lines.end()) << "the card's name";
  ASSERT_NE(name + 1, lines.end());
  EXPECT_EQ(*(name + 1), fmt::format("{}", card->Damage())) << "then its damage at its level";
}

}  // namespace
