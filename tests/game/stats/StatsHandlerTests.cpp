/*
 * Drives the shop row of a stat from purchase to saved level and back. StatScene::Open builds a
 * scene with currencies, one Attack row and the handler, then runs a frame so that the row has its
 * texts before a test looks. Tests give coins, buy through the row's Buy or by holding its button,
 * and read the outcome from the balance, the texts and Prefs. Levels to be loaded must be in Prefs
 * before Open.
 */
#include "game/stats/StatsHandler.h"

#include "engine/anim/Animator.h"
#include "engine/store/Prefs.h"
#include "engine/ui/UI.h"
#include "game/economy/CurrenciesHandler.h"
#include "game/stats/StatUI.h"
#include "game/ui/HoldButton.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

#include <memory>

using namespace engine;
using Korvel::Helpers::HoldButton;
using Korvel::Stats::Stat;
using Korvel::Stats::StatsDB;
using Korvel::Stats::StatsHandler;
using Korvel::Stats::StatTypes;
using Korvel::Stats::StatUI;
using testing_support::TestWorld;

namespace {

// One row's display, with a hold button for its buy control.
struct RowView {
  Ref<StatUI> ui;
  Ref<Text> level, price, from, to;
  Ref<SceneObject> maxed;
  Ref<HoldButton> hold;
  Ref<Animator> anim;
};

// A scene with coins and diamonds, and a stats handler selling Attack (for coins) from a shared asset.
struct StatScene {
  // Declared first, so the world is built before the references below and outlives them on
  // destruction.
  TestWorld tw;
  // Held by the fixture and not by the scene, so a second Open gives the same asset to a new
  // handler.
  std::shared_ptr<StatsDB> db = std::make_shared<StatsDB>();
  Ref<CurrenciesHandler> currencies;
  Ref<StatsHandler> handler;
  RowView attack;

  StatScene() {
    tw.world().screenWidth = 1000;
    tw.world().screenHeight = 1000;
    // Ten levels from 1 to 2, so each level adds 0.1 to the effect.
    db->stats.emplace_back("Attack", "Hits harder", "attack", 10, 1.f, 2.f, StatTypes::Attack);
    // In the asset but without a row: Open makes one for Attack alone.
    db->stats.emplace_back("Income", "More coins", "income", 5, 1.f, 1.5f, StatTypes::Income);
  }

  // `row` adjusts the attack row before the handler wakes; `withButton` false leaves it without a control.
  void Open(std::function<void(StatsHandler::StatUnit&)> row = {}, bool withButton = true) {
    // The build function is handed to the scene registry, so it holds its own copies of `row` and
    // `withButton` and not references to Open's arguments.
    tw.LoadScene([this, row, withButton](Scene& s) {
      SceneObject& canvas = s.CreateObject("Canvas");
      RectTransform::Ensure(canvas);
      canvas.AddComponent<Canvas>();
      CurrenciesHandler& c = s.CreateObject("Currencies").AddComponent<CurrenciesHandler>();
      for (CurrencyTypes t : {CurrencyTypes::Coins, CurrencyTypes::Diamond}) {
        CurrenciesHandler::Currency cur;
        cur.type = t;
        c.currencies.push_back(std::move(cur));
      }
      currencies = &c;

      SceneObject& rowObject = s.CreateObject("AttackRow", &canvas.transform());
      RectTransform::Ensure(rowObject).SetAnchors({0, 0}, {1, 1});
      StatUI& ui = rowObject.AddComponent<StatUI>();
      auto text = [&](const char* name) { return &s.CreateObject(name, &rowObject.transform()).AddComponent<Text>(); };
      ui.nameText = text("Name");
      ui.levelText = attack.level = text("Level");
      ui.priceText = attack.price = text("Price");
      ui.from = attack.from = text("From");
      ui.to = attack.to = text("To");
      ui.levelMaxedOut = attack.maxed = &s.CreateObject("Maxed", &rowObject.transform());
      ui.onPurchaseAnimators.push_back(attack.anim = &rowObject.AddComponent<Animator>());
      if (withButton) {
        SceneObject& buy = s.CreateObject("BuyStatAttack", &rowObject.transform());
        RectTransform& rect = RectTransform::Ensure(buy);
        // Anchors and pivot in the same corner put the 200 by 200 button at the canvas origin,
        // where a press at (100, 100) lands on it.
        rect.SetAnchors({0, 0}, {0, 0});
        rect.SetPivot({0, 0});
        rect.SetSizeDelta({200, 200});
        Image& image = buy.AddComponent<Image>();
        buy.AddComponent<EventTrigger>();
        HoldButton& hold = buy.AddComponent<HoldButton>();
        hold.buttonValues.image = &image;
        // The listener holds a Ref and tests it first, so a press after the row is gone buys
        // nothing.
        hold.onClick.AddListener([uiRef = Ref<StatUI>(&ui)] {
          if (uiRef) uiRef->Buy();
        });
        ui.holdButton = attack.hold = &hold;
      }
      attack.ui = &ui;

      StatsHandler& h = s.CreateObject("Stats").AddComponent<StatsHandler>();
      h.statsDB = db;
      h.BuyCurrencyType = CurrencyTypes::Coins;
      StatsHandler::StatUnit unit;
      unit.statType = StatTypes::Attack;
      unit.statUI = &ui;
      unit.price = 10;
      unit.offset = 5;
      // This must come before push_back, which stores a copy; a later change to `unit` would not
      // reach the handler.
      if (row) row(unit);
      h.stats.push_back(unit);
      handler = &h;
    });
    tw.Frame();  // Start: texts and purchase state
  }

  void Coins(int64_t amount) { currencies->UpdateCurrency(amount, CurrencyTypes::Coins, false, false); }
  int64_t Balance() const { return currencies->GetAmount(CurrencyTypes::Coins); }
  // Refers to the handler's own entry, so tests can change the row in place; a new Open replaces
  // the handler, so fetch it again after one.
  StatsHandler::StatUnit& Row() { return handler->stats[0]; }
};

TEST(StatsHandler, ANewStatShowsLevelZeroAndTheEffectsAtLevelsZeroAndOne) {
  StatScene f;
  f.Open([](StatsHandler::StatUnit& r) {
    r.UITextMultiplier = 100;
    // The offset is added to the shown effect as well as to the price, so zero leaves the texts as
    // effect times 100: 1.0 gives 100.0% and level one's 1.1 gives 110.0%.
    r.offset = 0;
    r.suffix = std::string(1, '%');
  });
  EXPECT_EQ(StatsHandler::GetInstance(), f.handler.get());
  EXPECT_EQ(f.attack.level->text, "Level 0");
  EXPECT_EQ(f.attack.from->text, "100.0%");
  EXPECT_EQ(f.attack.to->text, "110.0%");
  EXPECT_EQ(f.attack.price->text, "10");
  EXPECT_FALSE(f.attack.maxed->activeSelf());
  EXPECT_FALSE(f.attack.hold->interactable()) << "no coins yet";
  f.Coins(10);
  EXPECT_TRUE(f.attack.hold->interactable()) << "every balance change refreshes the rows";
}

TEST(StatsHandler, EffectTextsFollowTheRowsFormat) {
  struct Case {
    const char* prefix;
    const char* suffix;
    float multiplier, offset;
    bool unitText;
    float effect;
    const char* expected;
  };
  // The shown number is the effect scaled by the multiplier, with the offset added: 0.54 * 100
  // gives 54.0%, and 0.01 * 1 + 1 = 1.01 is cut to one decimal, x1.0. Unit text shortens
  // thousands, 1500 to 1.5K, and shows 12 without a decimal.
  const Case cases[] = {
      {"", "%", 100, 0, false, 0.54f, "54.0%"},
      {"x", "", 1, 1, false, 0.01f, "x1.0"},
      {"+", "", 1, 0, true, 1500.f, "+1.5K"},
      {"", "", 1, 0, true, 12.f, "12"},
  };
  StatScene f;
  f.Open();
  for (const Case& c : cases) {
    // With equal ends the effect is the same at level zero and level one, so both texts must match
    // the one expected string.
    Stat flat("Flat", "", "", 1, c.effect, c.effect, StatTypes::Defence);
    StatsHandler::StatUnit& row = f.Row();
    row.prefix = c.prefix;
    row.suffix = c.suffix;
    row.UITextMultiplier = c.multiplier;
    row.offset = c.offset;
    row.isUsingUnitText = c.unitText;
    row.SetText(flat);
    EXPECT_EQ(f.attack.from->text, c.expected) << c.expected;
    EXPECT_EQ(f.attack.to->text, c.expected) << c.expected;
  }
}

TEST(StatsHandler, BuyingPaysTheWholePriceRaisesItByTheOffsetAndSavesTheLevel) {
  StatScene f;
  // A fractional price separates what is paid from what is shown. The payment drops the fraction:
  // 12 of 12.7 leaves 88, then 17 of 17.7 leaves 71. The label rounds, so 17.7 reads 18.
  f.Open([](StatsHandler::StatUnit& r) { r.price = 12.7f; });
  int changed = 0;
  f.handler->OnStatChanged.Add(nullptr, [&] { ++changed; });
  f.Coins(100);
  f.attack.ui->Buy();
  EXPECT_EQ(f.Balance(), 88);
  EXPECT_FLOAT_EQ(f.Row().price, 17.7f);
  EXPECT_EQ(Prefs::GetInt("Stat_Attack"), 1);
  EXPECT_EQ(f.attack.level->text, "Level 1");
  EXPECT_EQ(f.attack.price->text, "18");
  EXPECT_TRUE(f.attack.anim->GetTrigger(StatUI::kPurchaseTrigger));
  f.attack.ui->Buy();
  EXPECT_EQ(f.Balance(), 71);
  EXPECT_EQ(changed, 2);
  // Two levels of 0.1 on top of 1 make 1.2, and the handler must agree with the asset's own
  // EffectAt.
  EXPECT_FLOAT_EQ(f.handler->GetStatValue(StatTypes::Attack), f.db->stats[0].EffectAt(2));
  EXPECT_FLOAT_EQ(f.handler->GetStatValue(StatTypes::Attack), 1.2f);
  EXPECT_FLOAT_EQ(f.handler->GetStatValue(StatTypes::Defence), 0.f) << "a type the asset lacks";
}

TEST(StatsHandler, ARowBoughtToItsMaximumClosesAndFurtherBuysOnlyRefresh) {
  StatScene f;
  f.Open([](StatsHandler::StatUnit& r) {
    r.price = 1;
    r.offset = 0;
  });
  f.Coins(1000);
  // Ten buys at a steady price of 1 reach the maximum level and take 10 of the 1000 coins, so
  // money is not what closes the row.
  for (int i = 0; i < 10; ++i) f.attack.ui->Buy();
  EXPECT_EQ(f.Balance(), 990);
  EXPECT_TRUE(f.attack.maxed->activeSelf());
  EXPECT_FALSE(f.attack.hold->interactable());
  f.attack.ui->Buy();
  EXPECT_EQ(f.Balance(), 990) << "a maxed row takes nothing";
  EXPECT_EQ(Prefs::GetInt("Stat_Attack"), 10);
}

TEST(StatsHandler, AfterAReloadTheRowContinuesFromTheSavedLevelAtItsPrice) {
  StatScene f;
  // Only the level is saved here, so the price of 25 has to be worked out again from the starting
  // price and the offset.
  Prefs::SetInt("Stat_Attack", 3);
  f.Open();
  EXPECT_EQ(f.Row().level, 3);
  EXPECT_FLOAT_EQ(f.Row().price, 25.f) << "10 plus three steps of 5";
  EXPECT_EQ(f.attack.price->text, "25");
  EXPECT_EQ(f.attack.level->text, "Level 3");

  Prefs::SetInt("Stat_Attack", 10);
  // Loads the scene again in the same world, and the new handler picks up the level just written
  // to Prefs.
  f.Open();
  f.Coins(1000);
  EXPECT_TRUE(f.attack.maxed->activeSelf());
  EXPECT_FALSE(f.attack.hold->interactable()) << "a stat saved at its maximum stays closed after a reload";
  f.attack.ui->Buy();
  EXPECT_EQ(Prefs::GetInt("Stat_Attack"), 10);
}

TEST(StatsHandler, HoldingTheBuyButtonBuysLevelAfterLevelUntilTheCoinsRunOut) {
  StatScene f;
  f.Open([](StatsHandler::StatUnit& r) { r.offset = 0; });
  f.Coins(35);  // three levels at 10
  f.tw.PointerDown(100, 100);
  // Two seconds leave time for many more than three buys, so it is the balance that ends them: 35
  // - 3 * 10 leaves 5, short of a fourth.
  f.tw.Seconds(2, 0.01);
  f.tw.PointerUp();
  f.tw.Frame();
  EXPECT_EQ(Prefs::GetInt("Stat_Attack"), 3);
  EXPECT_EQ(f.Balance(), 5);
  EXPECT_FALSE(f.attack.hold->interactable());
}

TEST(StatsHandler, ARowWithoutAButtonLogsNoButtonFound) {
  StatScene f;
  // The capture has to exist before Open, because the message is logged while the scene loads or
  // in its first frame.
  Log::Capture capture;
  f.Open({}, false);
  EXPECT_TRUE(capture.Contains("No button found."));
}

}  // namespace
