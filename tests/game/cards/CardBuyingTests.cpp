/*
 * Buys cards and follows the panel that reveals them one by one, then checks what remains: coins,
 * saved counter, level and copies of the cards. A test that needs earlier purchases saves their
 * counter before it opens the library, since the library reads it at its start. The counter of
 * bought cards rises with the purchase itself, but the level and the copies wait until the panel
 * is closed. Tests of those therefore step frames at the reveal's pace and close the panel before
 * checking. The last tests call the draw and the level arithmetic directly.
 */
#include "game/cards/CardsHandler.h"

#include "engine/render/ParticleSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/cards/CardBehaviour.h"
#include "game/economy/SaveLoadManager.h"
#include "tests/game/cards/CardLibraryFixture.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace cards_testing;
using Korvel::Cards::CardsHandler;

namespace {

// One reveal step a frame: each frame a little more than the 0.05 s a card waits (the waits are floats).
constexpr double kStep = 0.051;

// What the panel showed after each card. fxFromCard is the zero-based index of the first card with
// the effect playing, or -1 if it never played.
struct Reveal {
  std::vector<std::string> counters;
  std::vector<float> bars;
  int fxFromCard = -1;
};

// Buys `count` cards and records the panel's counter, bar and level-up effect card by card.
Reveal Watch(Library& lib, int count) {
  CardsHandler& h = lib.h();
  Reveal seen;
  h.BuyCards(count);
  lib.tw.Frame(0.101);  // the wait before the first card
  // Samples first and steps afterwards, so entry 0 belongs to the first card.
  for (int i = 0; i < count; ++i) {
    seen.counters.push_back(h.boughtCardPanelText->text);
    seen.bars.push_back(h.boughtCardPanelSlider->value());
    if (seen.fxFromCard < 0 && h.boughtCardPanelLevelUpFx->isPlaying()) seen.fxFromCard = i;
    lib.tw.Frame(kStep);
  }
  return seen;
}

// Waits for the close control (every drawn card shown), presses it and lets the panel go.
void Collect(Library& lib) {
  // The cap of 300 frames, about 15 s, turns a reveal that never ends into a failed assertion
  // instead of a hang.
  for (int frame = 0; frame < 300 && !lib.Shown("CloseBoughtCardPanel"); ++frame) lib.tw.Frame(kStep);
  ASSERT_TRUE(lib.Shown("CloseBoughtCardPanel"));
  lib.Press("CloseBoughtCardPanel");
  lib.tw.Seconds(0.4);
}

TEST(CardBuying, RevealCountsTheBarUpAndRaisesTheLevelAfterClosing) {
  struct Case {
    int count;
    const char* lastCounter;
    float lastBar;
    int fxFromCard;
    int levelAfter, counterAfter;
  };
  // From 40 of 50, twenty cards reach 60: the effect starts at index 10, the 51st card, and 60 -
  // 50 leaves 10. Ten cards reach exactly 50: the bar trails the counter by one card, 49 / 50 =
  // 0.98, and no effect plays, yet the level still rises and leaves 0.
  for (const Case& c : {Case{20, "60 / 50", 1.f, 10, 1, 10}, Case{10, "50 / 50", 0.98f, -1, 1, 0}}) {
    Library lib;
    SaveLoadManager::SetCardCounter("TestBoughtCards", 40, 0);
    lib.Open();
    EXPECT_FLOAT_EQ(lib.h().boughtCardCounterSlider->value(), 0.8f);
    const Reveal seen = Watch(lib, c.count);
    EXPECT_EQ(seen.counters.front(), "41 / 50") << c.count;
    EXPECT_EQ(seen.counters.back(), c.lastCounter) << c.count;
    EXPECT_FLOAT_EQ(seen.bars.back(), c.lastBar) << c.count;
    EXPECT_EQ(seen.fxFromCard, c.fxFromCard) << c.count;
    EXPECT_EQ(lib.h().boughtCardHolder->childCount(), static_cast<size_t>(c.count));
    EXPECT_EQ(lib.h().boughtCardLevel, 0) << "the level waits for the panel to close";
    EXPECT_FALSE(lib.info->panel->activeSelf());
    Collect(lib);
    EXPECT_EQ(lib.h().boughtCardLevel, c.levelAfter) << c.count;
    EXPECT_EQ(lib.h().boughtCardCounter, c.counterAfter) << c.count;
    EXPECT_TRUE(lib.info->panel->activeSelf()) << c.count;
    EXPECT_EQ(lib.info->labelText->text, "Card level up");
    EXPECT_EQ(lib.info->levelFromText->text, "Level 1");
    EXPECT_EQ(lib.info->levelToText->text, "Level 2");
    EXPECT_FALSE(lib.Shown("BoughtCardPanel"));
    // The saved pair holds the counter first and the level second.
    EXPECT_EQ(SaveLoadManager::GetCardCounter("TestBoughtCards"), (SaveLoadManager::CardCounter{c.counterAfter, 1}));
    int copies = 0;
    // Ten is the fixture's default catalogue size, so the loop visits each card once.
    for (int k = 0; k < 10; ++k) copies += lib.card(k)->CardCount();
    EXPECT_EQ(copies, c.count) << "one copy per drawn card";
  }
}

TEST(CardBuying, CloseButtonWaitsForTheLastCard) {
  Library lib;
  lib.Open();
  lib.h().BuyCards(5);
  EXPECT_TRUE(lib.h().boughtCardPanelActive);
  EXPECT_TRUE(lib.Shown("BoughtCardPanel"));
  lib.tw.Frame(0.101);
  for (int i = 1; i <= 5; ++i) {
    EXPECT_FALSE(lib.Shown("CloseBoughtCardPanel")) << "after " << i << " cards";
    EXPECT_EQ(lib.h().boughtCardHolder->childCount(), static_cast<size_t>(i));
    // The step after the fifth card is the one that brings up the close control.
    lib.tw.Frame(kStep);
  }
  EXPECT_TRUE(lib.Shown("CloseBoughtCardPanel"));
  lib.h().CloseBoughtCardPanel();
  lib.tw.Frame(0.01);  // the reveal sees the close
  // Only 0.1 s after the reveal saw the close, short of the 0.125 s; the 0.03 s frame below makes
  // it 0.13 s and lets the cards join.
  lib.tw.Frame(0.1);
  EXPECT_EQ(lib.h().boughtCardLevel, 0) << "the cards join 0.125 s after the close";
  EXPECT_TRUE(lib.card(0)->IsLocked());
  lib.tw.Frame(0.03);
  EXPECT_FALSE(lib.card(0)->IsLocked()) << "five draws from the first cards at level 0";
  EXPECT_TRUE(lib.Shown("BoughtCardPanel"));
  lib.tw.Frame(0.101);
  EXPECT_FALSE(lib.Shown("BoughtCardPanel"));
}

TEST(CardBuying, ACountPastTwoLevelsRaisesOneLevelAndKeepsTheSurplus) {
  Library lib;
  lib.Open();
  // Twelve cards would pay for both levels of 4, but one closing raises a single level, and 12 - 4
  // = 8 stay on the counter.
  lib.h().buyUpgradeNeeededCardCount = {4, 4};
  lib.h().BuyCards(12);
  Collect(lib);
  EXPECT_EQ(lib.h().boughtCardLevel, 1);
  EXPECT_EQ(lib.h().boughtCardCounter, 8);
}

TEST(CardBuying, PastTheLastLevelTheBarStandsStillAndTheScreenReadsMax) {
  Library lib;
  SaveLoadManager::SetCardCounter("TestBoughtCards", 9990, 11);  // past the 11 levels of the default table
  lib.Open();
  EXPECT_EQ(lib.h().levelText->text, "Level MAX");
  EXPECT_EQ(lib.h().boughtCardCounterText->text, "");
  EXPECT_FLOAT_EQ(lib.h().boughtCardCounterSlider->value(), 1.f);
  const Reveal seen = Watch(lib, 20);
  EXPECT_EQ(seen.counters.back(), "") << "copied from the screen, never updated";
  Collect(lib);
  EXPECT_EQ(lib.h().boughtCardLevel, 12) << "10010 reaches the last entry, 10000";
  // 9990 + 20 - 10000 leaves 10.
  EXPECT_EQ(lib.h().boughtCardCounter, 10);
}

TEST(CardBuying, OffersPayTheirPriceAndBuyTheirCount) {
  struct Case {
    int id;
    int64_t coinsLeft;
    int counter;
  };
  // The unknown id 7 has the same outcome as id 1, the second offer.
  for (const Case& c : {Case{0, 900, 5}, Case{1, 600, 20}, Case{7, 600, 20}}) {
    Library lib;
    lib.Open(1000);
    lib.h().Purchase(c.id);
    EXPECT_EQ(lib.currencies->GetAmount(CurrencyTypes::Coins), c.coinsLeft) << c.id;
    // Checked without running a frame or closing the panel: the counter and the saved balance
    // change within Purchase.
    EXPECT_EQ(lib.h().boughtCardCounter, c.counter) << c.id;
    EXPECT_EQ(SaveLoadManager::GetCurrency("Coins"), c.coinsLeft);
  }
}

TEST(CardBuying, AnOfferThePlayerCannotAffordIsCoveredAndDoesNothing) {
  Library lib;
  lib.Open(150);  // offer 1 costs 100, offer 2 costs 400
  CardsHandler& h = lib.h();
  EXPECT_EQ(h.priceText1->text, "100");
  EXPECT_TRUE(h.purchaseButton1->interactable);
  EXPECT_FALSE(h.purchaseCover1->activeSelf());
  EXPECT_FALSE(h.purchaseButton2->interactable);
  EXPECT_TRUE(h.purchaseCover2->activeSelf());
  // The tap lands on the covered offer and must neither take coins nor start a reveal.
  lib.Press("BuyOffer2");
  EXPECT_EQ(lib.currencies->GetAmount(CurrencyTypes::Coins), 150);
  EXPECT_FALSE(h.IsRevealing());
  lib.Press("BuyOffer1");
  EXPECT_EQ(lib.currencies->GetAmount(CurrencyTypes::Coins), 50);
  EXPECT_FALSE(h.purchaseButton1->interactable) << "the balance change refreshes the offers";
  EXPECT_TRUE(h.purchaseCover1->activeSelf());
}

TEST(CardBuying, WhileARevealRunsNothingElseIsBoughtAndTheDetailsPanelStaysShut) {
  Library lib;
  lib.Open(1000);
  lib.card(0)->Load(Card::SaveUnit(0, 10, 0));
  lib.h().UpdateUI();
  lib.h().Purchase(0);
  lib.h().Purchase(1);
  lib.h().BuyCards(3);
  // 1000 - 100 = 900, and the counter of 5 shows that the direct BuyCards(3) was refused too.
  EXPECT_EQ(lib.currencies->GetAmount(CurrencyTypes::Coins), 900) << "the second purchase is refused, unpaid";
  EXPECT_EQ(lib.h().boughtCardCounter, 5);
  lib.Press("Card0");  // the reveal panel lies over the list and takes the tap
  EXPECT_FALSE(lib.panel().IsActive());
  // Calls the panel directly, past the overlay that took the tap, so the panel itself has to
  // refuse to open.
  lib.panel().ShowPanel(lib.card(0), &lib.h());
  EXPECT_FALSE(lib.panel().IsActive());
  Collect(lib);
  EXPECT_FALSE(lib.h().IsRevealing());
  lib.Press("Card0");
  EXPECT_TRUE(lib.panel().IsActive());
  // A panel opened before a reveal ignores its buttons while one runs.
  lib.h().BuyCards(2);
  lib.panel().Enhance();
  EXPECT_EQ(lib.card(0)->Level(), 0);
  Collect(lib);
  // The same call that was ignored during the reveal now works, which shows that the running
  // reveal was what held it back.
  lib.panel().Enhance();
  EXPECT_EQ(lib.card(0)->Level(), 1);
}

TEST(CardBuying, DrawLeansTowardRarerCardsAndStaysInTheCatalogue) {
  struct Case {
    int level;
    float range;
    int lowest, highest;  // bounds every draw must keep (100 cards)
  };
  // Position = 0.75 × level / 11; the default curve is the straight line t.
  for (const Case& c : {Case{0, 0.f, 0, 0}, Case{0, 0.1f, 0, 10}, Case{11, 0.2f, 55, 94}, Case{11, 0.f, 75, 75},
                        Case{5, 0.1f, 24, 44}}) {
    Library lib(100);
    SaveLoadManager::SetCardCounter("TestBoughtCards", 0, c.level);
    lib.Open();
    lib.h().randomRange = c.range;
    int lo = 1000, hi = -1;
    for (int i = 0; i < 2000; ++i) {
      const int index = lib.h().GetRandomCardIndex();
      lo = std::min(lo, index);
      hi = std::max(hi, index);
    }
    EXPECT_GE(lo, c.lowest) << c.level << " " << c.range;
    EXPECT_LE(hi, c.highest) << c.level << " " << c.range;
    EXPECT_LE(hi - lo, c.highest - c.lowest);
    // With a range of 0 each draw is the same card, so there is no spread to check.
    if (c.range > 0) {
      EXPECT_GT(hi - lo, (c.highest - c.lowest) / 2) << "the draw spreads over its range";
    }
  }
}

TEST(CardBuying, PositionFollowsTheLevel) {
  Library lib;
  lib.Open();
  CardsHandler& h = lib.h();
  h.boughtCardCounter = 45;
  // 45 counted cards plus 5 more fill the 50 needed, a fraction of 1.
  EXPECT_FLOAT_EQ(h.CardPosition(5), 1.f);
  EXPECT_EQ(h.GetNeededCardCount(), 50);
  // Subtracts the 50 cards of the level without checking that they are there, hence 45 - 50 = -5.
  // The caller has to make sure the level is due.
  h.UpdateLevel();
  EXPECT_EQ(h.boughtCardCounter, -5);
  EXPECT_FLOAT_EQ(h.boughtCardPosition, 0.75f * 1 / 11);
  EXPECT_EQ(h.GetNeededCardCount(), 100);
  // Far beyond the table, where the needed count stays at its last entry.
  h.boughtCardLevel = 40;
  EXPECT_TRUE(h.IsBoughtCardLevelMaxedOut());
  EXPECT_EQ(h.GetNeededCardCount(), 10000);
}

}  // namespace
