// The incremental upgrades on the real level screen, bought with the finger as a player would.
#include "LevelFlowFixture.h"

#include "engine/anim/Animator.h"
#include "engine/render/ParticleSystem.h"
#include "engine/store/Prefs.h"
#include "engine/store/SaveFileFaults.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/arm/PlayerAttackBehaviour.h"
#include "game/economy/CurrenciesHandler.h"
#include "game/run/YearManager.h"

#include <fstream>

using namespace engine;
using testing_support::TestWorld;
namespace fs = std::filesystem;

namespace {

// The shipped assets with a price table of our own, so the numbers below do not follow balancing changes.
struct UpgradeScreen {
  TestWorld tw;

  // The price list is pasted into the JSON as it stands, so it must be a valid JSON array. The
  // files have to be complete before the scenes are registered at the end, since registration is
  // given this copied folder.
  explicit UpgradeScreen(const std::string& prices = "[50, 100, 200]") {
    const fs::path assets = tw.tempDir() / "assets";
    fs::create_directories(assets);
    const fs::path shipped = testing_support::AssetsDir();
    for (const char* folder : {"data", "levels", "fonts"})
      fs::copy(shipped / folder, assets / folder, fs::copy_options::recursive);
    // Truncating replaces the copied file in the temporary folder and leaves the shipped one
    // alone. The stream is a temporary, so it is flushed and closed at the end of this statement,
    // before the assets are used.
    std::ofstream(assets / "data" / "levelScreen.json", std::ios::trunc)
        << R"({"levelCountOfGame": 5, "maxLevelPrizeIconCount": 30, "incrementalPrices": )" << prices << "}";
    RegisterGameScenes(tw.world().scenes(), assets, SpriteCatalog::LoadFrom(assets));
  }

  // Coins are saved before the boot scene opens, so the first drawing of the buttons already uses
  // this balance.
  void Launch(int64_t coins) {
    SaveLoadManager::SetCurrency("Coins", coins);
    tw.world().scenes().LoadNow(0);
    tw.Frames(3);
  }
  InGameUI& ui() { return *InGameUI::instance; }
  // The id is the position in the list. An id outside it throws from at(), including a negative
  // one, which becomes a huge index in the cast.
  const InGameUI::Incremental& upgrade(int id) { return ui().incrementals.at(static_cast<size_t>(id)); }
  int64_t coins() { return CurrenciesHandler::GetInstance()->GetAmount(CurrencyTypes::Coins); }
  void Press(const std::string& name) {
    auto centre = UIEventSystem::ScreenCenterOf(name);
    // A failed ASSERT leaves only this helper, not the test that called it, so the test goes on
    // without the tap having happened.
    ASSERT_TRUE(centre.has_value()) << "no active UI object named " << name;
    tw.Tap(centre->x, centre->y);
  }
  void Buy(int id) { Press("buyIncremental" + std::to_string(id)); }
  // Pressable and Grey are not opposites. Each needs the button and its cover to agree, so if one
  // is updated without the other both return false and either assertion catches it.
  bool Pressable(int id) {
    return upgrade(id).button->interactable && !upgrade(id).disabledCover->activeSelf();
  }
  bool Grey(int id) { return !upgrade(id).button->interactable && upgrade(id).disabledCover->activeSelf(); }
};

// Saved keys count from 1 while ids count from 0: upgrade 0 is stored as "incremental1", although
// its button is named "buyIncremental0".
void SetLevel(int id, int level) { Prefs::SetInt("incremental" + std::to_string(id + 1), level); }

TEST(Upgrades, TheScreenOpensWithEachUpgradesPriceLevelAndState) {
  struct Case {
    int id;
    int savedLevel;
    int64_t coins;
    const char* price;
    const char* level;
    bool pressable;
  };
  // The saved level is the index of the next price, so level 1 costs 100, and the text shows one
  // more than is saved. From level 3 on no price is left, and the text shows the saved level
  // unchanged. A balance equal to the price is enough, as the row with 100 coins shows.
  for (const Case& c : std::initializer_list<Case>{
           {0, 0, 120, "50", "Level 1", true},
           {1, 0, 49, "50", "Level 1", false},
           {2, 1, 100, "100", "Level 2", true},
           {0, 1, 99, "100", "Level 2", false},
           {1, 2, 5000, "200", "Level 3", true},
           // The table is used up: the upgrade reads as finished and stays grey whatever the balance.
           {2, 3, 5000, "MAX", "Level 3", false},
           {0, 7, 5000, "MAX", "Level 7", false},
       }) {
    SCOPED_TRACE(::testing::Message() << "upgrade " << c.id << " at level " << c.savedLevel << " with " << c.coins);
    UpgradeScreen f;
    SetLevel(c.id, c.savedLevel);
    f.Launch(c.coins);
    EXPECT_EQ(f.upgrade(c.id).priceText->text, c.price);
    EXPECT_EQ(f.upgrade(c.id).levelText->text, c.level);
    EXPECT_EQ(f.upgrade(c.id).button->interactable, c.pressable);
    EXPECT_EQ(f.upgrade(c.id).disabledCover->activeSelf(), !c.pressable);
  }
}

TEST(Upgrades, BuyingPunchSpeedPaysTheShownPriceAndSpeedsTheArmAtOnce) {
  UpgradeScreen f;
  f.Launch(120);
  ASSERT_TRUE(f.Pressable(0));
  ASSERT_NE(f.ui().A.get(), nullptr);
  EXPECT_FLOAT_EQ(f.ui().A->attackSpeed, 1.5f);
  // Feedback recorded during the launch is cleared, so the tick and the sound counted below come
  // from the purchase.
  f.tw.haptics().played.clear();
  f.tw.audio().ClearCalls();

  f.Buy(0);

  // Of 120 coins 50 are paid, leaving 70. That is too little for this upgrade's next price of 100
  // but still enough for the others at 50.
  EXPECT_EQ(f.coins(), 70);
  EXPECT_EQ(SaveLoadManager::GetCurrency("Coins"), 70) << "the balance is saved at once";
  EXPECT_EQ(SaveLoadManager::GetIncrementalLevel(0), 1);
  EXPECT_EQ(f.upgrade(0).priceText->text, "100");
  EXPECT_EQ(f.upgrade(0).levelText->text, "Level 2");
  EXPECT_TRUE(f.Grey(0));
  EXPECT_FLOAT_EQ(f.ui().A->attackSpeed, 1.55f);
  // The other upgrades were redrawn against the new balance.
  EXPECT_TRUE(f.Pressable(1));
  EXPECT_EQ(f.upgrade(1).priceText->text, "50");
  // The feedback of a purchase: pop, tick, sound and the button's particles.
  EXPECT_TRUE(f.upgrade(0).button->GetComponent<Animator>()->GetTrigger("pop"));
  EXPECT_FALSE(f.upgrade(1).button->GetComponent<Animator>()->GetTrigger("pop"));
  EXPECT_EQ(f.tw.haptics().played, std::vector<HapticPattern>{HapticPattern::Selection});
  const auto plays = f.tw.audio().CallsOf(RecordingAudioBackend::CallKind::Play);
  ASSERT_EQ(plays.size(), 1u);
  EXPECT_EQ(plays[0].clip, "purchase");
  EXPECT_TRUE(f.ui().ps.at(0)->isPlaying());
  EXPECT_FALSE(f.ui().ps.at(1)->isPlaying());
  // The press bought; it did not start the run.
  EXPECT_FALSE(f.ui().levelStarted);
  EXPECT_TRUE(f.ui().tapToStartPanel->activeSelf());
  EXPECT_EQ(GameManager::instance->gamestate, GameManager::GameState::Start);
}

TEST(Upgrades, EachYearsPurchaseAddsTenYearsAndRefreshesTheHands) {
  UpgradeScreen f;
  // Starting at 90 lets the first purchase reach 100, where the hand model changes, and the second
  // go on to 110.
  Prefs::SetInt("Year", 90);
  f.Launch(300);
  YearManager* years = YearManager::instance.get();
  ASSERT_NE(years, nullptr);
  ASSERT_EQ(years->handIndex, 0);

  f.Buy(1);
  EXPECT_EQ(YearManager::GetYear(), 100);
  EXPECT_EQ(years->handIndex, 1) << "the hand model follows at once";
  EXPECT_TRUE(years->leftHand.at(1)->activeSelf());
  EXPECT_FALSE(years->leftHand.at(0)->activeSelf());
  EXPECT_EQ(f.coins(), 250);

  f.Buy(1);
  EXPECT_EQ(YearManager::GetYear(), 110);
  // The slider holds the years gained since the last hand change, so 110 reads as 10.
  EXPECT_EQ(years->sliderValue, 10);
  // The two purchases cost 50 and 100, which takes 300 down to 150. The third price of 200 is out
  // of reach, so the button turns grey.
  EXPECT_EQ(f.coins(), 150);
  EXPECT_EQ(SaveLoadManager::GetIncrementalLevel(1), 2);
  EXPECT_EQ(f.upgrade(1).priceText->text, "200");
  EXPECT_EQ(f.upgrade(1).levelText->text, "Level 3");
  EXPECT_TRUE(f.Grey(1));
  // Neither purchase touched the other upgrades' levels or the punch speed.
  EXPECT_EQ(SaveLoadManager::GetIncrementalLevel(0), 0);
  EXPECT_EQ(SaveLoadManager::GetIncrementalLevel(2), 0);
  EXPECT_FLOAT_EQ(f.ui().A->attackSpeed, 1.5f);
}

TEST(Upgrades, CoinsEarnedOnTheScreenWaitForTheNextDrawToUnlockAButton) {
  UpgradeScreen f;
  SetLevel(0, 1);  // costs 100
  f.Launch(60);     // upgrade 2 (50) is affordable, upgrade 0 is not
  ASSERT_TRUE(f.Grey(0));
  ASSERT_TRUE(f.Pressable(2));

  // This brings the balance to 160, more than the 100 that upgrade 0 costs, without going through
  // a purchase.
  CurrenciesHandler::GetInstance()->UpdateCurrency(100, CurrencyTypes::Coins, false, false);
  EXPECT_TRUE(f.Grey(0)) << "the balance covers it now, but the screen has not been redrawn";
  f.Buy(0);  // a grey button takes the press and buys nothing
  EXPECT_EQ(SaveLoadManager::GetIncrementalLevel(0), 1);
  EXPECT_EQ(f.coins(), 160);
  EXPECT_FALSE(f.ui().levelStarted) << "nor does the press fall through to the start panel";

  // Paying 50 leaves 110, and the redraw that follows finds upgrade 0 affordable at 100. Buying it
  // leaves 10.
  f.Buy(2);  // another purchase redraws every button
  EXPECT_EQ(f.coins(), 110);
  EXPECT_TRUE(f.Pressable(0));
  f.Buy(0);
  EXPECT_EQ(SaveLoadManager::GetIncrementalLevel(0), 2);
  EXPECT_EQ(f.coins(), 10);
}

TEST(Upgrades, CoinsOfTheRunUnlockAButtonWhenTheNextSceneOpens) {
  UpgradeScreen f;
  // With 20 coins none of the upgrades can be bought at 50. The 100 earned during the run make
  // 120, enough for each of the three once the new screen draws them.
  f.Launch(20);
  ASSERT_TRUE(f.Grey(0));
  f.Press("StartLevel");
  CurrenciesHandler::GetInstance()->UpdateCurrency(100, CurrencyTypes::Coins, false, false);
  EXPECT_TRUE(f.Grey(0));
  f.ui().RestartLevel();
  f.tw.Seconds(1.2);
  // This guards the checks below: if the old screen were still standing, its buttons would say
  // nothing about the new one.
  ASSERT_FALSE(f.ui().levelStarted) << "a fresh level screen";
  EXPECT_TRUE(f.Pressable(0));
  EXPECT_TRUE(f.Pressable(1));
  EXPECT_TRUE(f.Pressable(2));
}

TEST(Upgrades, TheLastPriceFinishesTheUpgradeAndNothingReadsPastTheTable) {
  UpgradeScreen f;
  // Level 2 points at the last entry of the table, 200, so one purchase uses it up and leaves 800
  // of the 1000 coins.
  SetLevel(2, 2);
  f.Launch(1000);
  ASSERT_EQ(f.upgrade(2).priceText->text, "200");
  f.Buy(2);
  EXPECT_EQ(f.coins(), 800);
  EXPECT_EQ(SaveLoadManager::GetIncrementalLevel(2), 3);
  EXPECT_EQ(f.upgrade(2).priceText->text, "MAX");
  EXPECT_EQ(f.upgrade(2).levelText->text, "Level 3");
  EXPECT_TRUE(f.Grey(2));
  // Even a call that bypasses the grey button buys nothing more.
  f.ui().buyIncremental(2);
  EXPECT_EQ(SaveLoadManager::GetIncrementalLevel(2), 3);
  EXPECT_EQ(f.coins(), 800);
  // Ids other than the three upgrades do nothing.
  for (int id : {-1, 3, 99}) f.ui().buyIncremental(id);
  // The balance alone would miss a level given for free, so the saved levels are compared as well.
  EXPECT_EQ(f.coins(), 800);
  EXPECT_EQ(SaveLoadManager::GetIncrementalLevel(0), 0);
  EXPECT_EQ(SaveLoadManager::GetIncrementalLevel(1), 0);
}

TEST(Upgrades, APurchaseWhoseLevelCannotBeSavedCostsNothingAndChangesNothing) {
  UpgradeScreen f;
  // A save file whose writes fail, the way a full disk refuses them.
  engine::KeyValueStore failing(f.tw.tempDir() / "failing.db", {.busyTimeoutMs = 0});
  // The store is bound before the launch, so the coins and levels of this case are read from and
  // written to this file.
  Prefs::Bind(&failing);
  f.Launch(120);
  ASSERT_TRUE(f.Pressable(0));
  const float speed = f.ui().A->attackSpeed;
  {
    // The second writer holds the file locked for the length of this block. With a busy timeout of
    // 0 the purchase's write fails at once instead of waiting, and the closing brace releases the
    // lock.
    fistline_test::OtherWriter other(failing.path());
    ASSERT_TRUE(other.locked());
    f.Buy(0);
  }
  // The level and the payment stand or fall together, so the balance, the shown price, the arm's
  // speed and the animation must all be as before.
  EXPECT_EQ(f.coins(), 120) << "nothing is paid for a level that was not saved";
  EXPECT_EQ(SaveLoadManager::GetIncrementalLevel(0), 0);
  EXPECT_EQ(f.upgrade(0).priceText->text, "50");
  EXPECT_FLOAT_EQ(f.ui().A->attackSpeed, speed);
  EXPECT_FALSE(f.upgrade(0).button->GetComponent<Animator>()->GetTrigger("pop")) << "no purchase happened";
  // Once the file takes writes again, the same button buys the level.
  f.Buy(0);
  EXPECT_EQ(f.coins(), 70);
  EXPECT_EQ(SaveLoadManager::GetIncrementalLevel(0), 1);
  // The failing store is declared after the screen and is therefore destroyed first. Unloading the
  // scene and binding the world's own store keeps Prefs from pointing at a dead object while the
  // rest is torn down.
  f.tw.world().scenes().UnloadActive();
  Prefs::Bind(&f.tw.store());
}

TEST(Upgrades, TheShippedButtonsSitOnTheStartPanelAndShowThePriceTable) {
  // This case uses the shipped price table, so it compares with the loaded prices and not with
  // fixed numbers.
  testing_support::LevelFlow f;
  f.Launch();
  InGameUI& ui = f.ui();
  ASSERT_EQ(ui.incrementals.size(), 3u);
  ASSERT_EQ(ui.ps.size(), 3u);
  // The loop below reads the first price by index, which an empty table would not allow.
  ASSERT_FALSE(ui.incrementalPrices.empty());
  for (int id = 0; id < 3; ++id) {
    const InGameUI::Incremental& u = ui.incrementals[static_cast<size_t>(id)];
    EXPECT_EQ(u.button->gameObject().name(), "buyIncremental" + std::to_string(id));
    EXPECT_TRUE(u.button->transform().IsChildOf(ui.tapToStartPanel->transform()));
    EXPECT_EQ(u.priceText->text, std::to_string(ui.incrementalPrices[0]));
    EXPECT_EQ(u.levelText->text, "Level 1");
    EXPECT_TRUE(u.disabledCover->activeSelf()) << "a first launch has no coins";
  }
  // The start control's centre is free of them: a tap there starts the run.
  f.Press("StartLevel");
  EXPECT_TRUE(ui.levelStarted);
  // The buttons are children of the start panel, so hiding the panel makes them inactive in the
  // hierarchy as well.
  EXPECT_FALSE(ui.incrementals[0].button->gameObject().activeInHierarchy());
}

}  // namespace
