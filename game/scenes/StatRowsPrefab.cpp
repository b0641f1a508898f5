/*
 * Builds the row of stat panels and the handler that sells them. BuildStatRows splits the area
 * into equal columns and has BuildRow make each panel, which stores pointers to its texts, button
 * and effects in a StatUI. Each StatUI is then paired with its settings in a StatUnit, and the
 * finished list goes to one StatsHandler. A press runs the other way, from the HoldButton's
 * onClick to the Buy method of the row's StatUI.
 */
#include "game/scenes/StatRowsPrefab.h"

#include "engine/anim/Animator.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/EventTrigger.h"
#include "game/scenes/GameAssets.h"
#include "game/scenes/UiParts.h"
#include "game/scenes/UiRect.h"
#include "game/stats/StatUI.h"
#include "game/stats/StatsHandler.h"
#include "game/ui/HoldButton.h"

using namespace engine;
using Korvel::Helpers::HoldButton;
using Korvel::Stats::StatsHandler;
using Korvel::Stats::StatUI;

namespace {

const Color kRowColor(0.f, 0.f, 0.f, 0.45f);

// A label laid out across its parent's width at a height fraction.
Text& RowText(Scene& s, const std::string& name, Transform& parent, float yFraction, int size,
              Color color = Color::White()) {
  // The label fills a band 0.16 of the parent's height, centred on yFraction: 0.70 gives 0.62 to
  // 0.78. The width runs from 0.04 to 0.96, and no pixel size is added.
  SceneObject& o = UiRect(s, name, parent, {0.04f, yFraction - 0.08f}, {0.96f, yFraction + 0.08f}, {0, 0}, {0, 0});
  Text& t = o.AddComponent<Text>();
  t.fontSize = size;
  t.color = color;
  t.alignment = TextAnchor::MiddleCenter;
  t.raycastTarget = false;
  return t;
}

// The type is added to each object's name, so the objects of different rows can be told apart, as
// in "BuyStatAttack".
StatUI& BuildRow(Scene& s, Transform& parent, const std::string& type, const std::string& currencyIcon,
                 Vector2 anchorMin, Vector2 anchorMax) {
  // The anchors span the whole column and the negative size takes 40 off its width and height,
  // which leaves a gap between neighbouring rows.
  SceneObject& row = UiRect(s, "StatRow" + type, parent, anchorMin, anchorMax, {0, 0}, {-40, -40});
  AddImage(row, "button", kRowColor).type = Image::Type::Sliced;
  StatUI& ui = row.AddComponent<StatUI>();

  SceneObject& icon = UiRect(s, "StatIcon" + type, row.transform(), {0.5f, 0.86f}, {0.5f, 0.86f}, {0, 0}, {170, 170});
  ui.icon = &AddImage(icon, "", Color::White());
  ui.icon->preserveAspect = true;
  ui.nameText = &RowText(s, "StatName" + type, row.transform(), 0.70f, 120);
  ui.descriptionText = &RowText(s, "StatDescription" + type, row.transform(), 0.58f, 60, Color(0.85f, 0.85f, 0.85f));
  ui.levelText = &RowText(s, "StatLevel" + type, row.transform(), 0.47f, 100);
  // Current effect, an arrow, the next one.
  SceneObject& effects = UiRect(s, "StatEffects" + type, row.transform(), {0.04f, 0.29f}, {0.96f, 0.41f}, {0, 0}, {0, 0});
  // The two bounds are fractions of the effects strip. The three calls use 0 to 0.42, 0.42 to 0.58
  // and 0.58 to 1, so they fill the strip without overlapping; change one bound and its neighbour
  // must follow.
  auto half = [&](const std::string& name, float from, float to, Color color) -> Text& {
    SceneObject& o = UiRect(s, name, effects.transform(), {from, 0}, {to, 1}, {0, 0}, {0, 0});
    Text& t = o.AddComponent<Text>();
    t.fontSize = 100;
    t.color = color;
    t.alignment = TextAnchor::MiddleCenter;
    t.raycastTarget = false;
    return t;
  };
  ui.from = &half("StatFrom" + type, 0.f, 0.42f, Color::White());
  half("StatArrow" + type, 0.42f, 0.58f, Color::White()).text = ">";
  ui.to = &half("StatTo" + type, 0.58f, 1.f, Color(0.5f, 1.f, 0.5f));

  // The buy button holds the price; holding it buys again and again.
  SceneObject& buy = UiRect(s, "BuyStat" + type, row.transform(), {0.08f, 0.04f}, {0.92f, 0.23f}, {0, 0}, {0, 0});
  // This image takes raycasts while the coin and price on top of it do not, so a press anywhere on
  // the button reaches it.
  Image& buyImage = AddImage(buy, "buttonGreen", Color::White(), true);
  buyImage.type = Image::Type::Sliced;
  buy.AddComponent<EventTrigger>();
  HoldButton& hold = buy.AddComponent<HoldButton>();
  hold.buttonValues.image = &buyImage;
  // The same sprite as the image starts with, so the button looks alike before its first press and
  // after release.
  hold.buttonValues.normalImage = "buttonGreen";
  hold.buttonValues.pressedImage = "buttonGreenPressed";
  hold.buttonValues.disabledImage = "buttonDisabled";
  SceneObject& coin = UiRect(s, "StatCurrency" + type, buy.transform(), {0.2f, 0.5f}, {0.2f, 0.5f}, {0, 0}, {120, 120});
  AddImage(coin, currencyIcon, Color::White()).preserveAspect = true;
  SceneObject& price = UiRect(s, "StatPrice" + type, buy.transform(), {0.3f, 0}, {1, 1}, {0, 0}, {0, 0});
  Text& priceText = price.AddComponent<Text>();
  priceText.fontSize = 110;
  priceText.alignment = TextAnchor::MiddleCenter;
  priceText.raycastTarget = false;
  ui.priceText = &priceText;
  ui.holdButton = &hold;
  // The listener keeps a Ref and tests it on each call, so a click does nothing once the Ref is
  // empty. Capturing the local reference `ui` would give no such test.
  Ref<StatUI> uiRef = &ui;
  hold.onClick.AddListener([uiRef] {
    if (uiRef) uiRef->Buy();
  });

  // Shown over the buy button once the stat is at its maximum.
  SceneObject& maxed = UiRect(s, "StatMaxed" + type, row.transform(), {0.08f, 0.04f}, {0.92f, 0.23f}, {0, 0}, {0, 0});
  AddImage(maxed, "button", Color(0.3f, 0.3f, 0.3f, 0.9f)).type = Image::Type::Sliced;
  AddText(s, "StatMaxedLabel" + type, maxed.transform(), "MAX", 110, {0, 0}, {600, 200});
  // A new row starts with the panel hidden; levelMaxedOut is how StatUI reaches it.
  maxed.SetActive(false);
  ui.levelMaxedOut = &maxed;

  SceneObject& burst = UiRect(s, "StatParticles" + type, row.transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100});
  ParticleSystem& fx = burst.AddComponent<ParticleSystem>();
  // With both flags off the burst neither starts with the screen nor repeats. It waits to be
  // played through onPurchaseFXs.
  fx.playOnAwake = false;
  fx.loop = false;
  fx.duration = 1.f;
  ui.onPurchaseFXs.emplace_back(&fx);
  Animator& pop = row.AddComponent<Animator>();
  // The trigger is registered under StatUI's own constant, so the name can't drift from the one
  // StatUI uses.
  pop.AddTrigger(std::string(StatUI::kPurchaseTrigger));
  ui.onPurchaseAnimators.emplace_back(&pop);
  return ui;
}

}  // namespace

StatsHandler& BuildStatRows(Scene& s, Transform& canvas, const GameAssets& assets, Vector2 areaMin, Vector2 areaMax) {
  const CardScreenConfig& config = assets.cardScreen;
  SceneObject& area = UiRect(s, "StatRows", canvas, areaMin, areaMax, {0, 0}, {0, 0});
  std::vector<StatsHandler::StatUnit> rows;
  // A float, so that the divisions below give fractions of the width. With no rows configured the
  // loop never runs and nothing is divided by zero.
  const float count = static_cast<float>(config.statRows.size());
  std::string currencyIcon;
  // Takes the first non-empty icon among the entries of the stat currency; a matching entry
  // without an icon is passed over. If none matches, the name stays empty.
  for (const CurrencyConfig::Entry& entry : assets.currencies.currencies)
    if (entry.type == config.statCurrency && currencyIcon.empty()) currencyIcon = entry.icon;
  for (size_t i = 0; i < config.statRows.size(); ++i) {
    const CardScreenConfig::StatRow& r = config.statRows[i];
    const float x0 = static_cast<float>(i) / count;
    // Column i covers i/count to (i+1)/count of the area: with four rows, the second one runs from
    // 0.25 to 0.5 over the full height.
    StatUI& ui = BuildRow(s, area.transform(), Korvel::Stats::ToString(r.statType), currencyIcon, {x0, 0}, {x0 + 1.f / count, 1});
    StatsHandler::StatUnit unit;
    unit.statType = r.statType;
    unit.prefix = r.prefix;
    unit.suffix = r.suffix;
    unit.UITextMultiplier = r.UITextMultiplier;
    unit.offset = r.offset;
    unit.isUsingUnitText = r.isUsingUnitText;
    // The component belongs to the row's object in the scene; the unit only points to it.
    unit.statUI = &ui;
    unit.price = r.price;
    rows.push_back(unit);
  }
  // The handler sits on an object of its own, not under the canvas. It gets its list last, when
  // each unit already has its StatUI.
  StatsHandler& handler = s.CreateObject("StatsHandler").AddComponent<StatsHandler>();
  handler.statsDB = assets.stats;
  handler.BuyCurrencyType = config.statCurrency;
  handler.stats = std::move(rows);
  return handler;
}
