/*
 * Checks how CurrenciesHandler turns an amount into flying icons or thrown pieces, and when the
 * balance moves. FlyOutScene builds a small world by hand and hooks a Credits record onto the
 * handler's change list, so a test can spawn, let time pass and read back which changes arrived.
 * 2D icons split the amount between them, while 3D pieces are thrown first and credit through the
 * icons that follow. The last part runs the level screen's completion sequence and counts its coin
 * bursts. The start-up refresh also reaches the record, so tests that read the coin list clear it
 * first.
 */
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/economy/CurrenciesHandler.h"
#include "game/flow/InGameUI.h"
#include "game/helpers/CanvasExtensions.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

using namespace engine;
using testing_support::TestWorld;
using Currency = CurrenciesHandler::Currency;

namespace {

// Every UpdateCurrency the fly-outs make, as the change of the coin and diamond balances it brought.
struct Credits {
  // An update that moves neither balance is recorded here as 0, so this list also shows the
  // credits of fake fly-outs, diamond ones included.
  std::vector<int64_t> coins;
  std::vector<int64_t> diamonds;
  // The balances at the last notification. The hook subtracts them to get the change, since the
  // notification carries no amount.
  int64_t lastCoins = 0;
  int64_t lastDiamonds = 0;
};

// A canvas with the icon layer and its template, a world camera, and a handler with coins (a 2D target
// on the canvas) and diamonds (thrown as 3D pieces). Optionally the level screen on the same canvas.
struct FlyOutScene {
  Credits credits;  // before the world: hooks run in its destructor
  TestWorld tw;
  Ref<CurrenciesHandler> handler;
  Ref<SceneObject> coinTarget;
  Ref<InGameUI> ui;

  explicit FlyOutScene(bool withLevelScreen = false) {
    tw.LoadScene([this, withLevelScreen](Scene& s) {
      SceneObject& camera = s.CreateObject("RunCamera");
      camera.SetTag("MainCamera");
      camera.transform().SetPosition({0, 4.5f, -5.5f});
      camera.transform().LookAt({0, 1, 8});
      Camera& cam = camera.AddComponent<Camera>();

      SceneObject& canvas = s.CreateObject("Canvas");
      RectTransform::Ensure(canvas);
      Canvas& c = canvas.AddComponent<Canvas>();
      SceneObject& layer = s.CreateObject("FlyingIcons", &canvas.transform());
      RectTransform& layerRect = RectTransform::Ensure(layer);
      // The layer covers the whole canvas, so the landing test can compare icon local positions
      // with canvas points.
      layerRect.SetAnchors({0, 0}, {1, 1});
      layerRect.SetSizeDelta({0, 0});
      SceneObject& icon = s.CreateObject("FloatingIcon", &layer.transform());
      Image& iconImage = icon.AddComponent<Image>();
      RectTransform::Ensure(icon).SetSizeDelta({220, 220});
      icon.SetActive(false);

      SceneObject& target = s.CreateObject("CoinsIcon", &canvas.transform());
      RectTransform& targetRect = RectTransform::Ensure(target);
      targetRect.SetAnchors({1, 1}, {1, 1});
      targetRect.SetAnchoredPosition({-200, -150});
      coinTarget = &target;

      CurrenciesHandler& h = s.CreateObject("CurrenciesHandler").AddComponent<CurrenciesHandler>();
      h.floatingIcon = &iconImage;
      h.canvas = &c;
      h.cam = &cam;
      h.outBack = AnimationCurve::EaseOutBack();
      h.inSine = AnimationCurve::EaseInSine();
      Currency coins;
      coins.type = CurrencyTypes::Coins;
      coins.icon = "coin";
      coins.iconScale = {0.5f, 0.5f, 1};
      coins.iconTarget = &target.transform();
      Currency diamonds;
      diamonds.type = CurrencyTypes::Diamond;
      diamonds.icon = "diamond";
      diamonds.iconTarget = &target.transform();
      diamonds.objectTemplate = std::make_shared<Prefab>("Diamond3D", [](Scene& scene, Transform* parent) -> SceneObject& {
        SceneObject& o = scene.CreateObject("Diamond3D", parent);
        o.AddComponent<BoxCollider>().size = {0.3f, 0.3f, 0.3f};
        o.AddComponent<Rigidbody>();
        // Pieces start switched off, so finding them active after a spawn shows that the throw
        // switched them on.
        o.SetActive(false);
        return o;
      });
      h.currencies.push_back(std::move(coins));
      h.currencies.push_back(std::move(diamonds));
      // The hook holds plain pointers: credits outlives the world by its declaration order, and
      // self owns the list the hook sits in.
      Credits* heard = &credits;
      CurrenciesHandler* self = &h;
      h.OnCurrencyChanged.Add(nullptr, [heard, self] {
        const int64_t coinsNow = self->GetAmount(CurrencyTypes::Coins);
        const int64_t diamondsNow = self->GetAmount(CurrencyTypes::Diamond);
        // A change of zero must not vanish, so it goes to the coin list. A real diamond credit
        // moves diamonds from 0 to 1 and is kept out of here; a fake one moves neither balance and
        // adds a 0.
        if (coinsNow != heard->lastCoins || diamondsNow == heard->lastDiamonds)
          heard->coins.push_back(coinsNow - heard->lastCoins);
        if (diamondsNow != heard->lastDiamonds) heard->diamonds.push_back(diamondsNow - heard->lastDiamonds);
        heard->lastCoins = coinsNow;
        heard->lastDiamonds = diamondsNow;
      });
      handler = &h;

      if (withLevelScreen) {
        InGameUI& screen = canvas.AddComponent<InGameUI>();
        SceneObject& panel = s.CreateObject("PrizePanel", &canvas.transform());
        RectTransform::Ensure(panel).SetAnchoredPosition({0, 300});
        SceneObject& label = s.CreateObject("PrizeMoneyText", &panel.transform());
        screen.prizeMoneyText = &label.AddComponent<Text>();
        screen.SetMaxLevelPrizeIconCount(30);
        ui = &screen;
      }
    });
    tw.Frame();
  }

  // Counts the pool's items whether active or not, so landed icons still count; ActiveIcons gives
  // those still shown.
  size_t IconsOut() const { return handler->icons.items().size(); }
  size_t ActiveIcons() const {
    size_t n = 0;
    for (const auto& item : handler->icons.items())
      if (item.value && item.value->gameObject().activeSelf()) ++n;
    return n;
  }
};

TEST(Spawn2DCurrency, IconCountsAndSharesFollowTheAmount) {
  // One icon credits last and the others credit share: 47 over 21 icons is 20 shares of 2 and a
  // last of 7.
  struct Case {
    int64_t amount;
    bool isFake;
    size_t icons;
    int64_t share;
    int64_t last;
  };
  // An amount of 5 still gives 6 icons, 20 already gives 21. With 3, a fifth of the amount rounds
  // down to 0, so one icon carries the whole 3. A fake flight keeps its icon count but credits
  // zeros.
  for (const Case& c : {Case{0, false, 6, 0, 0}, Case{100, false, 21, 5, 0}, Case{47, false, 21, 2, 7},
                        Case{3, false, 6, 0, 3}, Case{5, false, 6, 1, 0}, Case{20, false, 21, 1, 0},
                        Case{-3, false, 6, 0, -3}, Case{100, true, 21, 0, 0}, Case{47, true, 21, 0, 0}}) {
    FlyOutScene scene;
    scene.credits.coins.clear();
    scene.handler->Spawn2DCurrency(c.amount, CurrencyTypes::Coins, {0, 1, 8}, false, c.isFake);
    // Every icon takes off at once; nothing is credited before one lands.
    EXPECT_EQ(scene.IconsOut(), c.icons) << c.amount;
    EXPECT_EQ(scene.ActiveIcons(), c.icons) << c.amount;
    EXPECT_TRUE(scene.credits.coins.empty());
    scene.tw.Seconds(2);

    std::vector<int64_t> expected(c.icons - 1, c.share);
    expected.push_back(c.last);
    std::vector<int64_t> got = scene.credits.coins;
    // Both lists are sorted because the order in which the icons land is not part of the check.
    std::sort(got.begin(), got.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(got, expected) << c.amount << (c.isFake ? " fake" : "");
    EXPECT_EQ(scene.handler->GetAmount(CurrencyTypes::Coins), c.isFake ? 0 : c.amount);
    EXPECT_EQ(scene.ActiveIcons(), 0u);
  }
}

TEST(Spawn2DCurrency, IconsFlyInRealTimeWhileTheGameIsPaused) {
  FlyOutScene scene;
  scene.credits.coins.clear();
  // The time scale is global. The checks below are EXPECTs, which do not return on failure, so the
  // reset at the end is reached and later tests get normal time.
  Time::SetTimeScale(0);
  scene.handler->Spawn2DCurrency(100, CurrencyTypes::Coins, {0, 1, 8}, false, false);
  // A third of a second of burst, at least a tenth of pause and half a second of flight.
  scene.tw.Seconds(0.85);
  // 1/3 + 0.1 + 0.5 is about 0.93 s, so no icon can have landed at 0.85 s. The next 0.6 s reach
  // 1.45 s, by when the 21 icons are down.
  EXPECT_TRUE(scene.credits.coins.empty());
  scene.tw.Seconds(0.6);
  EXPECT_EQ(scene.credits.coins.size(), 21u);
  EXPECT_EQ(scene.handler->GetAmount(CurrencyTypes::Coins), 100);
  Time::SetTimeScale(1);
}

TEST(Spawn2DCurrency, IconsWearTheCurrencyAndLandOnItsTarget) {
  FlyOutScene scene;
  scene.handler->Spawn2DCurrency(7, CurrencyTypes::Coins, {0, 1, 8}, false, false);
  const Image& icon = *scene.handler->icons.items().front().value;
  EXPECT_EQ(icon.sprite, "coin");
  EXPECT_EQ(icon.transform().localScale(), Vector3(0.5f, 0.5f, 1));
  EXPECT_EQ(icon.transform().parent(), scene.handler->floatingIcon->transform().parent());
  scene.tw.Seconds(2);
  // The overlay canvas has no camera: the target's pixel position gives its canvas point.
  const Vector3 pixel = scene.coinTarget->transform().position();
  // Dividing by the screen size turns the pixel into a viewport point from 0 to 1, the form the
  // helper takes.
  const Vector3 expected = Korvel::Helpers::CanvasExtensions::ViewPortToCanvasPoint(
      {pixel.x / static_cast<float>(Screen::width()), pixel.y / static_cast<float>(Screen::height()), 0},
      *scene.handler->canvas);
  for (const auto& item : scene.handler->icons.items()) {
    EXPECT_NEAR(item.value->transform().localPosition().x, expected.x, 0.01f);
    EXPECT_NEAR(item.value->transform().localPosition().y, expected.y, 0.01f);
  }
}

TEST(Spawn3DCurrency, EveryUnitIsThrownAndCreditsOneWhenItsIconLands) {
  FlyOutScene scene;
  scene.credits.diamonds.clear();
  scene.handler->Spawn3DCurrency(10, CurrencyTypes::Diamond, {0, 1, 6}, false);
  // A reference to the live pool, not a copy, so the last loop sees the same pieces once they have
  // been switched off. Index 1 is the diamond entry.
  const auto& pieces = scene.handler->currencies[1].spawnedObjs.items();
  ASSERT_EQ(pieces.size(), 10u);
  for (const auto& piece : pieces) EXPECT_TRUE(piece.value->gameObject().activeSelf());
  EXPECT_EQ(scene.IconsOut(), 0u);  // the icons come only once the pieces have flown
  scene.tw.Seconds(1.05);
  EXPECT_TRUE(scene.credits.diamonds.empty());
  scene.tw.Seconds(1.1);  // 2.15 s: at most 1.6 s of physics and half a second of flight
  EXPECT_EQ(scene.credits.diamonds, std::vector<int64_t>(10, 1));
  EXPECT_EQ(scene.handler->GetAmount(CurrencyTypes::Diamond), 10);
  for (const auto& piece : pieces) EXPECT_FALSE(piece.value->gameObject().activeSelf());
}

TEST(Spawn3DCurrency, NothingBelowOneAndNothingCreditedWhenFake) {
  struct Case {
    int64_t amount;
    bool isFake;
    size_t pieces;
    size_t credits;
  };
  // The fake 4 still throws 4 pieces, whose icons make 4 changes of zero. The hook files those
  // under coins, so the two lists are added up.
  for (const Case& c : {Case{0, false, 0, 0}, Case{-5, false, 0, 0}, Case{4, true, 4, 4}}) {
    FlyOutScene scene;
    scene.credits.diamonds.clear();
    scene.credits.coins.clear();
    scene.handler->Spawn3DCurrency(c.amount, CurrencyTypes::Diamond, {0, 1, 6}, c.isFake);
    EXPECT_EQ(scene.handler->currencies[1].spawnedObjs.items().size(), c.pieces) << c.amount;
    scene.tw.Seconds(2.5);
    EXPECT_EQ(scene.handler->GetAmount(CurrencyTypes::Diamond), 0) << c.amount;
    EXPECT_EQ(scene.credits.coins.size() + scene.credits.diamonds.size(), c.credits) << c.amount;
  }
}

TEST(Spawn3DCurrency, APieceStillFlyingWhenTheHandlerGoesCreditsNothing) {
  FlyOutScene scene;
  scene.handler->Spawn3DCurrency(3, CurrencyTypes::Diamond, {0, 1, 6}, false);
  scene.tw.Frame();
  Destroy(*scene.handler);
  scene.tw.Seconds(3);
  // The start-up zeros went to the coin list, so the diamond list is empty here unless a piece was
  // credited.
  EXPECT_TRUE(scene.credits.diamonds.empty());
}

// How many bursts the completion sequence spawns in each frame: a burst is six icons taken off.
std::vector<size_t> BurstsPerFrame(FlyOutScene& scene, int frames) {
  std::vector<size_t> perFrame;
  size_t before = scene.IconsOut();
  for (int i = 0; i < frames; ++i) {
    scene.tw.Frame();
    const size_t now = scene.IconsOut();
    // Frames without new icons are left out, so the result shows how bursts are grouped but not
    // how long the waits last. It measures pool growth, so the window must be short enough that no
    // icon is released and reused.
    if (now != before) {
      EXPECT_EQ((now - before) % 6, 0u);
      perFrame.push_back((now - before) / 6);
    }
    before = now;
  }
  return perFrame;
}

TEST(LevelCompletePrize, TheCoinBurstsFollowThePrizeWithShortWaitsEveryFifthBurst) {
  struct Case {
    int prize;
    int maxIcons;
    std::vector<size_t> perFrame;  // a wait follows bursts 0, 5, 10, ...: each ends on the next frame
  };
  // The number of bursts is the smaller of prize and maxIcons. For 40 capped at 30 that is burst
  // 0, five frames of 5, then the last 4: 1 + 25 + 4 = 30.
  for (const Case& c : {Case{7, 30, {1, 5, 1}}, Case{0, 30, {}}, Case{40, 30, {1, 5, 5, 5, 5, 5, 4}},
                        Case{7, 3, {1, 2}}, Case{1, 30, {1}}}) {
    FlyOutScene scene(true);
    scene.ui->levelEndPrizeMoney = c.prize;
    scene.ui->SetMaxLevelPrizeIconCount(c.maxIcons);
    scene.credits.coins.clear();
    scene.ui->StartCoroutine(scene.ui->LevelComplete());
    scene.tw.Seconds(1.2 + 0.7);  // the panel shows, and the prize display starts its count
    EXPECT_EQ(scene.IconsOut(), 0u) << c.prize;
    EXPECT_EQ(BurstsPerFrame(scene, 30), c.perFrame) << c.prize;
    EXPECT_EQ(scene.ui->prizeMoneyText->text, std::to_string(c.prize));
    // The icons pay nothing: the prize was paid when it was collected.
    scene.tw.Seconds(2);
    size_t bursts = 0;
    for (size_t n : c.perFrame) bursts += n;
    // With 30 bursts this means 180 changes of zero: the icons go through the balance update but
    // add nothing.
    EXPECT_EQ(scene.credits.coins, std::vector<int64_t>(bursts * 6, 0)) << c.prize;
    EXPECT_EQ(scene.handler->GetAmount(CurrencyTypes::Coins), 0);
  }
}

}  // namespace
