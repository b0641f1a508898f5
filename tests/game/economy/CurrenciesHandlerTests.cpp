/*
 * Pins down the balance side of CurrenciesHandler: loading, changing, saving, showing and
 * announcing amounts, along with lookups by type, the single instance and the two kinds of object
 * pool. A test first writes saved balances to the store if it needs them, then Open builds a
 * canvas and a handler with three entries and logs the notifications in Heard. The start-up
 * refresh lands in that log too, so tests that compare later calls clear it. In UpdateCurrency,
 * the third argument marks a refresh that is not saved, and the fourth asks for the counter's
 * animation.
 */
#include "game/economy/CurrenciesHandler.h"

#include "engine/anim/Animator.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/store/Prefs.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/economy/CurrencyAdder.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

using namespace engine;
using testing_support::TestWorld;
using Currency = CurrenciesHandler::Currency;

namespace {

// What the notifications saw, in order: "<who>:<coin balance>".
struct Heard {
  std::vector<std::string> calls;
};

// A handler with labelled coins (label, animator, icon target, 3D template), unlabelled gems and diamonds.
struct CurrencyScene {
  Heard heard;  // before the world: the scene's hooks run in its destructor
  TestWorld tw;
  Ref<CurrenciesHandler> handler;
  Ref<Text> coinLabel;
  Ref<Animator> coinAnim;
  Ref<Image> floating;

  // Opens a scene with the handler; `extra` may adjust the entries before the handler wakes.
  void Open(std::function<void(CurrenciesHandler&)> extra = {}) {
    // A second call builds a fresh scene and overwrites the Refs, which is how a relaunch is
    // played; balances then come from the store.
    tw.LoadScene([this, extra](Scene& s) {
      SceneObject& canvas = s.CreateObject("Canvas");
      RectTransform::Ensure(canvas);
      canvas.AddComponent<Canvas>();
      SceneObject& layer = s.CreateObject("FlyingIcons", &canvas.transform());
      RectTransform::Ensure(layer);
      SceneObject& icon = s.CreateObject("FloatingIcon", &layer.transform());
      Image& iconImage = icon.AddComponent<Image>();
      iconImage.sprite = "coin";
      iconImage.raycastTarget = false;
      RectTransform::Ensure(icon).SetSizeDelta({220, 220});
      icon.SetActive(false);

      CurrenciesHandler& h = s.CreateObject("CurrenciesHandler").AddComponent<CurrenciesHandler>();
      h.floatingIcon = &iconImage;
      Currency coins;
      coins.name = "Coins";
      coins.type = CurrencyTypes::Coins;
      coins.icon = "coin";
      SceneObject& counter = s.CreateObject("CoinsCounter", &canvas.transform());
      coins.amountText = &counter.AddComponent<Text>();
      coins.anim = &counter.AddComponent<Animator>();
      coins.iconTarget = &s.CreateObject("CoinsIcon", &counter.transform()).transform();
      coins.objectTemplate = std::make_shared<Prefab>("Coins3D", [](Scene& scene, Transform* parent) -> SceneObject& {
        SceneObject& o = scene.CreateObject("Coins3D", parent);
        o.AddComponent<BoxCollider>();
        o.AddComponent<Rigidbody>();
        return o;
      });
      // Taken before coins is moved into the list, since the moved-from entry cannot be relied on
      // afterwards.
      coinLabel = coins.amountText;
      coinAnim = coins.anim;
      Currency gems;
      gems.name = "Gems";
      gems.type = CurrencyTypes::Gem;
      gems.icon = "gem";
      Currency diamonds;
      diamonds.name = "Diamonds";
      diamonds.type = CurrencyTypes::Diamond;
      diamonds.icon = "diamond";
      h.currencies.push_back(std::move(coins));
      h.currencies.push_back(std::move(gems));
      h.currencies.push_back(std::move(diamonds));
      // Subscribed before the handler wakes, like a scene's own listeners.
      Ref<CurrenciesHandler> self = &h;
      Heard* log = &heard;
      h.currencies[0].OnChanged.Add(nullptr, [self, log] {
        log->calls.push_back("coins:" + std::to_string(self->GetAmount(CurrencyTypes::Coins)));
      });
      // Both hooks log the coin balance, so a gem change shows up here as "any:" with an unchanged
      // number.
      h.OnCurrencyChanged.Add(nullptr, [self, log] {
        log->calls.push_back("any:" + std::to_string(self->GetAmount(CurrencyTypes::Coins)));
      });
      // Runs once the three entries are in place, so an entry added here gets index 3.
      if (extra) extra(h);
      handler = &h;
      floating = &iconImage;
    });
  }

  // The fallback sets a missing key apart from a stored 0.
  std::string StoredCoins() { return tw.store().GetString("Currency_Coins", "<absent>"); }
};

TEST(Currencies, AnEmptyStoreStartsEveryBalanceAtZeroWithoutWritingIt) {
  CurrencyScene f;
  f.Open();
  for (CurrencyTypes t : {CurrencyTypes::Coins, CurrencyTypes::Gem, CurrencyTypes::Diamond})
    EXPECT_EQ(f.handler->GetAmount(t), 0);
  EXPECT_EQ(f.coinLabel->text, "0");
  // The start-up refresh raised both lists (the coin one for its own entry only) and saved nothing.
  EXPECT_EQ(f.heard.calls, (std::vector<std::string>{"coins:0", "any:0", "any:0", "any:0"}));
  for (const char* key : {"Currency_Coins", "Currency_Gem", "Currency_Diamond"}) EXPECT_FALSE(f.tw.store().HasKey(key));
  EXPECT_EQ(CurrenciesHandler::Instance.get(), f.handler.get());
}

TEST(Currencies, SavedBalancesAreLoadedByTheTypesNameAndShown) {
  CurrencyScene f;
  // Written before Open, because the handler reads the store while the scene loads.
  Prefs::SetString("Currency_Coins", "1234");
  Prefs::SetString("Currency_Diamond", "-5");
  Prefs::SetString("Currency_Gems", "77");  // the display name is never part of a key
  f.Open();
  EXPECT_EQ(f.handler->GetAmount(CurrencyTypes::Coins), 1234);
  EXPECT_EQ(f.handler->GetAmount(CurrencyTypes::Diamond), -5);
  EXPECT_EQ(f.handler->GetAmount(CurrencyTypes::Gem), 0);
  EXPECT_EQ(f.coinLabel->text, "1.2K");
  EXPECT_EQ(f.heard.calls.front(), "coins:1234");
}

TEST(Currencies, AChangeOfZeroStillNotifiesAndSaves) {
  CurrencyScene f;
  f.Open();
  f.heard.calls.clear();
  // Fake fly-outs rely on this: their icons make changes of zero, and each one must still be
  // announced.
  f.handler->UpdateCurrency(0, CurrencyTypes::Coins, false, false);
  EXPECT_EQ(f.heard.calls, (std::vector<std::string>{"coins:0", "any:0"}));
  EXPECT_EQ(f.StoredCoins(), "0");
}

TEST(Currencies, ListenersSeeTheBalanceAfterTheChange) {
  CurrencyScene f;
  f.Open();
  f.heard.calls.clear();
  f.handler->UpdateCurrency(250, CurrencyTypes::Coins, false, false);
  f.handler->UpdateCurrency(-100, CurrencyTypes::Coins, false, false);
  // The entry's own list is raised before the handler's, and both after the balance has moved: 0 +
  // 250 = 250, then 250 - 100 = 150.
  EXPECT_EQ(f.heard.calls, (std::vector<std::string>{"coins:250", "any:250", "coins:150", "any:150"}));
  EXPECT_EQ(f.handler->GetAmount(CurrencyTypes::Coins), 150);
  EXPECT_EQ(f.StoredCoins(), "150");
}

TEST(Currencies, OtherCurrenciesRaiseOnlyTheHandlersList) {
  CurrencyScene f;
  f.Open();
  f.heard.calls.clear();
  f.handler->UpdateCurrency(10, CurrencyTypes::Gem, false, false);
  // The 0 is the coin balance, which a gem change leaves alone; the 10 appears in the store.
  EXPECT_EQ(f.heard.calls, (std::vector<std::string>{"any:0"}));
  EXPECT_EQ(f.tw.store().GetString("Currency_Gem", "<absent>"), "10");
}

TEST(Currencies, AddedActionsRunInTheirOrderAfterTheChange) {
  CurrencyScene f;
  f.Open();
  std::vector<std::string> order;
  Ref<CurrenciesHandler> h = f.handler;
  // This action reads the balance itself, which shows that it runs after the 10 has been added.
  f.handler->AddCurrencyOnChangedAction(CurrencyTypes::Diamond, [&order, h] {
    order.push_back("first:" + std::to_string(h->GetAmount(CurrencyTypes::Diamond)));
  });
  f.handler->AddCurrencyOnChangedAction(CurrencyTypes::Diamond, [&order] { order.push_back("second"); });
  f.handler->UpdateCurrency(10, CurrencyTypes::Diamond, false, false);
  EXPECT_EQ(order, (std::vector<std::string>{"first:10", "second"}));
}

struct LabelCase {
  int64_t change;
  std::string label;
  std::string stored;
};
// GoogleTest finds this by argument-dependent lookup and uses it to print the parameter when a
// case fails.
void PrintTo(const LabelCase& c, std::ostream* os) { *os << "a change of " << c.change; }


class CurrencyLabels : public testing::TestWithParam<LabelCase> {};

TEST_P(CurrencyLabels, TheLabelShowsTheShortFormAndTheStoreTheExactBalance) {
  const LabelCase& c = GetParam();
  CurrencyScene f;
  f.Open();
  // The balance starts at 0, so the change is also the final balance. The label may lose digits,
  // the store may not: 1500 is shown as 1.5K and saved as 1500.
  f.handler->UpdateCurrency(c.change, CurrencyTypes::Coins, false, false);
  EXPECT_EQ(f.coinLabel->text, c.label);
  EXPECT_EQ(f.StoredCoins(), c.stored);
}

INSTANTIATE_TEST_SUITE_P(Balances, CurrencyLabels,
                         testing::Values(LabelCase{999, "999", "999"}, LabelCase{1500, "1.5K", "1500"},
                                         LabelCase{2000000, "2M", "2000000"},
                                         LabelCase{5000000000, "5B", "5000000000"},
                                         // A purchase without a check may go below zero; it is saved all the same.
                                         LabelCase{-40, "-40", "-40"}));

TEST(Currencies, FiveBillionSurvivesARelaunch) {
  CurrencyScene f;
  f.Open();
  f.handler->UpdateCurrency(5000000000, CurrencyTypes::Coins, false, false);
  // Reopening the store and the scene leaves the saved text as the source of the balance. The
  // amount does not fit in 32 bits, and adding 1 afterwards shows that the exact number was
  // loaded, not one rounded like the label.
  f.tw.ReopenStore();
  f.Open();
  EXPECT_EQ(f.handler->GetAmount(CurrencyTypes::Coins), 5000000000);
  EXPECT_EQ(f.coinLabel->text, "5B");
  f.handler->UpdateCurrency(1, CurrencyTypes::Coins, false, false);
  EXPECT_EQ(f.StoredCoins(), "5000000001");
}

TEST(Currencies, AStartUpRefreshIsNotSaved) {
  CurrencyScene f;
  f.Open();
  // Balance and label both follow the 30, so the missing key is the one difference from a normal
  // change.
  f.handler->UpdateCurrency(30, CurrencyTypes::Coins, true, false);
  EXPECT_EQ(f.handler->GetAmount(CurrencyTypes::Coins), 30);
  EXPECT_EQ(f.coinLabel->text, "30");
  EXPECT_FALSE(f.tw.store().HasKey("Currency_Coins"));
}

TEST(Currencies, OnlyAnAnimatedChangePopsTheCounter) {
  CurrencyScene f;
  f.Open();
  // The plain change comes first: a trigger already set by the animated one would hide whether
  // this one sets it.
  f.handler->UpdateCurrency(5, CurrencyTypes::Coins, false, false);
  EXPECT_FALSE(f.coinAnim->GetTrigger("pop"));
  f.handler->UpdateCurrency(5, CurrencyTypes::Coins, false, true);
  EXPECT_TRUE(f.coinAnim->GetTrigger("pop"));
}

TEST(Currencies, ABalanceStopsAtTheEndsOfItsRangeInsteadOfWrapping) {
  CurrencyScene f;
  constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
  constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
  // Both balances start 5 short of an end and move 10 towards it. Signed overflow is undefined in
  // C++, so the limit has to be applied without first computing the sum in 64 bits.
  Prefs::SetString("Currency_Coins", std::to_string(kMax - 5));
  Prefs::SetString("Currency_Gem", std::to_string(kMin + 5));
  f.Open();
  f.handler->UpdateCurrency(10, CurrencyTypes::Coins, false, false);
  f.handler->UpdateCurrency(-10, CurrencyTypes::Gem, false, false);
  EXPECT_EQ(f.handler->GetAmount(CurrencyTypes::Coins), kMax);
  EXPECT_EQ(f.handler->GetAmount(CurrencyTypes::Gem), kMin);
  EXPECT_EQ(f.StoredCoins(), std::to_string(kMax));
}

struct BuyCase {
  int64_t balance;
  float price;
  bool affordable;
};
void PrintTo(const BuyCase& c, std::ostream* os) { *os << "balance " << c.balance << ", price " << c.price; }


class CurrencyCanBuy : public testing::TestWithParam<BuyCase> {};

// 100 against a price of 100 passes and 99 fails, so the rule is balance >= price. A price of 0
// gets no exception: with a balance of -1 it is refused. The 4.9e9 case would fail if the balance
// of 5,000,000,000 were cut to 32 bits on the way.
TEST_P(CurrencyCanBuy, EqualityIsAffordable) {
  const BuyCase& c = GetParam();
  CurrencyScene f;
  Prefs::SetString("Currency_Coins", std::to_string(c.balance));
  f.Open();
  EXPECT_EQ(f.handler->CanBuy(c.price, CurrencyTypes::Coins), c.affordable);
}

INSTANTIATE_TEST_SUITE_P(Prices, CurrencyCanBuy,
                         testing::Values(BuyCase{100, 100, true}, BuyCase{99, 100, false}, BuyCase{101, 100, true},
                                         BuyCase{0, 0, true}, BuyCase{-1, 0, false},
                                         BuyCase{5000000000, 4.9e9f, true}));

TEST(Currencies, IconAndNameComeFromTheEntry) {
  CurrencyScene f;
  f.Open();
  EXPECT_EQ(f.handler->GetCurrencyIcon(CurrencyTypes::Diamond), "diamond");
  // The entry's display name, not the type's name Gem that the store key uses.
  EXPECT_EQ(f.handler->GetCurrencyName(CurrencyTypes::Gem), "Gems");
  EXPECT_EQ(f.handler->currencies[0].Icon(), "coin");
  EXPECT_EQ(f.handler->currencies[0].GetTargetPos(), f.handler->currencies[0].iconTarget->position());
}

TEST(Currencies, ATypeWithoutAnEntryChangesNothingAndRaisesNothing) {
  CurrencyScene f;
  f.Open();
  f.heard.calls.clear();
  // No entry has the type Cubes, so there is nothing to change or to attach the action to, and the
  // getters have to cope without an entry.
  f.handler->UpdateCurrency(50, CurrencyTypes::Cubes, false, true);
  f.handler->AddCurrencyOnChangedAction(CurrencyTypes::Cubes, [&f] { f.heard.calls.push_back("cubes"); });
  EXPECT_TRUE(f.heard.calls.empty());
  EXPECT_EQ(f.handler->GetAmount(CurrencyTypes::Cubes), 0);
  EXPECT_FALSE(f.handler->CanBuy(1, CurrencyTypes::Cubes));
  EXPECT_EQ(f.handler->GetCurrencyIcon(CurrencyTypes::Cubes), "");
  EXPECT_FALSE(f.tw.store().HasKey("Currency_Cubes"));
}

TEST(Currencies, TwoEntriesOfOneTypeUseTheFirst) {
  CurrencyScene f;
  Ref<Text> secondLabel;
  Prefs::SetString("Currency_Coins", "70");
  // This entry lands at index 3. Both coin entries load 70 from the same key, but a lookup by type
  // stops at the first match, so refreshes, changes and names go to entry 0. Adding 5 gives 75
  // there and leaves 70 in entry 3.
  f.Open([&secondLabel](CurrenciesHandler& h) {
    Currency again;
    again.name = "More coins";
    again.type = CurrencyTypes::Coins;
    again.amountText = &h.gameObject().AddComponent<Text>();
    secondLabel = again.amountText;
    h.currencies.push_back(std::move(again));
  });
  EXPECT_EQ(f.handler->currencies[3].amount(), 70) << "the second entry is loaded";
  EXPECT_EQ(secondLabel->text, "") << "but its label is never refreshed";
  f.handler->UpdateCurrency(5, CurrencyTypes::Coins, false, false);
  EXPECT_EQ(f.handler->currencies[0].amount(), 75);
  EXPECT_EQ(f.handler->currencies[3].amount(), 70);
  EXPECT_EQ(f.handler->GetCurrencyName(CurrencyTypes::Coins), "Coins");
}

TEST(Currencies, ASecondHandlerTakesOverAndRemovesTheFirstComponentOnly) {
  CurrencyScene f;
  f.Open();
  Ref<CurrenciesHandler> first = f.handler;
  Ref<SceneObject> firstObject = &first->gameObject();
  // The new component claims Instance as soon as it is added, while the old one is checked a frame
  // later. Its object has to survive, since it may carry other components.
  CurrenciesHandler& second = f.tw.scene().CreateObject("Second").AddComponent<CurrenciesHandler>();
  EXPECT_EQ(CurrenciesHandler::Instance.get(), &second);
  f.tw.Frame();
  EXPECT_EQ(first, nullptr);
  EXPECT_NE(firstObject, nullptr);
  EXPECT_EQ(CurrenciesHandler::GetInstance(), &second);
}

TEST(Currencies, GetInstanceFindsAndRegistersTheScenesHandler) {
  CurrencyScene f;
  f.Open();
  // Clearing Instance forces the search: GetInstance must find the component in the scene and also
  // store it back.
  CurrenciesHandler::Instance = nullptr;
  EXPECT_EQ(CurrenciesHandler::GetInstance(), f.handler.get());
  EXPECT_EQ(CurrenciesHandler::Instance.get(), f.handler.get());
}

TEST(Currencies, TheAdderCreditsAThousand) {
  CurrencyScene f;
  f.Open();
  CurrencyAdder& adder = f.tw.scene().CreateObject("Adder").AddComponent<CurrencyAdder>();
  adder.currencyType = CurrencyTypes::Gem;
  // The adder is given a type only; the amount of 1000 is its own, and the credit is saved like a
  // normal change.
  adder.AddCurrency();
  EXPECT_EQ(f.handler->GetAmount(CurrencyTypes::Gem), 1000);
  EXPECT_EQ(f.tw.store().GetString("Currency_Gem", ""), "1000");
}

TEST(CurrencyPools, FlyingIconsAreCopiesOfTheTemplateReleasedAfterOneAndAHalfSeconds) {
  CurrencyScene f;
  f.Open();
  auto& icons = f.handler->icons;
  // Items are handed out for a fixed time, with no call to give them back. The hold must outlast a
  // flight, or an icon still in the air could be handed out again.
  EXPECT_TRUE(icons.workAccordingToTime);
  EXPECT_FLOAT_EQ(icons.busyDuration, 1.5f);
  Image* a = icons.GetAvailableObject();
  ASSERT_NE(a, nullptr);
  EXPECT_NE(a, f.floating.get());
  EXPECT_EQ(a->sprite, "coin");
  EXPECT_FALSE(a->raycastTarget);
  EXPECT_EQ(a->transform().parent(), f.floating->transform().parent());
  Image* b = icons.GetAvailableObject();
  EXPECT_NE(a, b) << "the first is still in flight";
  // Just past the hold of 1.5 s, so the first icon is free and is reused instead of a third being
  // made.
  f.tw.Seconds(1.6);
  EXPECT_EQ(icons.GetAvailableObject(), a);
}

TEST(CurrencyPools, ThrownObjectsComeFromTheCurrencysTemplate) {
  CurrencyScene f;
  f.Open();
  Currency& coins = f.handler->currencies[0];
  EXPECT_TRUE(coins.spawnedObjs.workAccordingToTime);
  // Held twice as long as an icon, because a piece first flies under physics before its icon takes
  // over.
  EXPECT_FLOAT_EQ(coins.spawnedObjs.busyDuration, 3.0f);
  Rigidbody* body = coins.Get3DObj();
  ASSERT_NE(body, nullptr);
  EXPECT_EQ(body->gameObject().name(), "Coins3D");
  // The first body is still held, so the second call has to give a different one.
  EXPECT_NE(coins.Get3DObj(), body);
  // A currency without a template has nothing to throw.
  EXPECT_EQ(f.handler->currencies[1].Get3DObj(), nullptr);
}

}  // namespace
