/*
 * Builds the card library's interface and wires it to one CardsHandler and one CardPanel.
 * BuildCardLibrary first copies the config into the handler, since BuildOffers reads the pack
 * sizes back from it, then runs the builders, which create the objects and store pointers to their
 * widgets in the handler or panel. Presses go the other way: each button's listener holds a Ref,
 * tests it and calls one method. Objects made later lie over earlier siblings, so the order of
 * creation matters throughout.
 */
#include "game/scenes/CardLibraryPrefab.h"

#include "engine/anim/Animator.h"
#include "engine/ComponentApi.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/cards/CardPanel.h"
#include "game/cards/CardsHandler.h"
#include "game/scenes/CardGridLayout.h"
#include "game/scenes/CardUiParts.h"
#include "game/scenes/CardViewPrefab.h"
#include "game/scenes/GameAssets.h"
#include "game/scenes/UiRect.h"

#include <string>

using namespace engine;
using Korvel::Cards::CardPanel;
using Korvel::Cards::CardsHandler;
using Korvel::Cards::CardStatType;
using Korvel::Cards::kCardRarityCount;

namespace {

const Color kPanelColor(0.12f, 0.13f, 0.18f, 0.97f);
const Color kDim(0.f, 0.f, 0.f, 0.6f);

// Both anchors are the same point, so the object keeps its 100 by 100 size at that fraction of the
// parent, whatever the parent's size. The effect does not start by itself; the caller stores the
// returned reference for whoever plays it.
ParticleSystem& Burst(Scene& s, const std::string& name, Transform& parent, Vector2 anchor) {
  SceneObject& o = UiRect(s, name, parent, anchor, anchor, {0, 0}, {100, 100});
  ParticleSystem& fx = o.AddComponent<ParticleSystem>();
  fx.playOnAwake = false;
  fx.loop = false;
  fx.duration = 1.f;
  return fx;
}

Animator& PanelAnimator(SceneObject& o, std::initializer_list<const char*> triggers) {
  Animator& anim = o.AddComponent<Animator>();
  for (const char* trigger : triggers) anim.AddTrigger(trigger);
  return anim;
}

void BuildList(Scene& s, Transform& area, CardsHandler& handler) {
  SceneObject& list = Stretch(s, "CardList", area, {0.02f, 0.19f}, {0.98f, 0.845f});
  Picture(list, Color(0, 0, 0, 0.25f), "button", true);
  ScrollRect& scroll = list.AddComponent<ScrollRect>();
  scroll.horizontal = false;
  // The content hangs from the list's top edge with its pivot there, so it grows downward. Its
  // height starts at 0 and comes from the grid: 13 cards in 6 columns make 3 rows, and 2 * 20 + 3
  // * 460 + 2 * 20 gives 1460.
  SceneObject& content = UiRect(s, "CardListContent", list.transform(), {0, 1}, {1, 1}, {0, 0}, {0, 0}, {0.5f, 1});
  CardGridLayout& grid = content.AddComponent<CardGridLayout>();
  grid.columns = 6;
  grid.cellSize = {440, 460};
  scroll.content = &RectTransform::Ensure(content);
  handler.cardsScrollBar = &scroll;
  // This must be the object that carries the grid, because the grid lays out its own direct
  // children only.
  handler.spawnedCardHolderOnUI = &content.transform();
}

void BuildSlots(Scene& s, Transform& area, CardsHandler& handler, const std::vector<int32_t>& unlockStages) {
  SceneObject& row = Stretch(s, "EquipSlots", area, {0.02f, 0.855f}, {0.98f, 1.f});
  const int count = static_cast<int>(unlockStages.size());
  Ref<CardsHandler> handlerRef = &handler;
  for (int i = 0; i < count; ++i) {
    // Each slot takes 84 % of its share of the row, with 8 % left free on both sides. With 4
    // slots, slot 1 runs from 1.08 / 4 = 0.27 to 1.92 / 4 = 0.48, and slot 2 starts at 0.52.
    const float left = (i + 0.08f) / count;
    const float right = (i + 0.92f) / count;
    SceneObject& o = Stretch(s, "Slot" + std::to_string(i), row.transform(), {left, 0.04f}, {right, 0.96f});
    Picture(o, Color(0.2f, 0.21f, 0.27f), "button", true);
    // Filled in as a local and copied into the handler by the push_back below, so every field has
    // to be set before that line.
    CardsHandler::EquipSlot slot;
    slot.unlockStage = unlockStages[static_cast<size_t>(i)];
    slot.anim = &PanelAnimator(o, {CardsHandler::kIdleTrigger, CardsHandler::kShakeTrigger,
                                   CardsHandler::kReminderTrigger});
    // One background per rarity, all in the same place and all switched off. The position in `bgs`
    // is the rarity's number, the same one that picks the colour.
    for (int r = 0; r < kCardRarityCount; ++r) {
      SceneObject& bg = Stretch(s, "SlotRarity" + std::to_string(r), o.transform(), {0.04f, 0.04f}, {0.96f, 0.96f});
      Picture(bg, CardRarityColor(r), "button");
      bg.SetActive(false);
      slot.bgs.emplace_back(&bg);
    }
    slot.icon = &IconImage(s, "SlotIcon", o.transform(), {0.14f, 0.14f}, {0.86f, 0.86f}, 150);
    // An empty slot hides its icon through alpha; the icon's object itself stays active, unlike
    // the backgrounds and the level holder.
    Korvel::Cards::SetCardIconAlpha(*slot.icon, 0);
    SceneObject& levelHolder = Stretch(s, "SlotLevelHolder", o.transform(), {0.05f, 0.0f}, {0.95f, 0.22f});
    slot.levelText = &Label(s, "SlotLevel", levelHolder.transform(), {0, 0}, {1, 1}, 70);
    levelHolder.SetActive(false);
    // Made after the icon and the level so that it covers them. It starts active, and its picture
    // is not set to take presses, so the slot's button still gets them.
    SceneObject& lock = Stretch(s, "SlotLock", o.transform(), {0, 0}, {1, 1});
    Picture(lock, Color(0.05f, 0.05f, 0.08f, 0.85f), "button");
    slot.lockedText = &Label(s, "SlotLockText", lock.transform(), {0.05f, 0.05f}, {0.95f, 0.95f}, 70);
    slot.lockCover = &lock;
    handler.equipSlots.push_back(slot);
    // The index is captured by value and equals the slot's place in `equipSlots`, because the
    // slots are pushed in loop order.
    o.AddComponent<Button>().onClick.AddListener([handlerRef, i] {
      if (handlerRef) handlerRef->EquippedItemSlot(i);
    });
  }
}

// The pack sizes are read from the handler while the labels are built, so the handler must have
// its config values before this runs. A later change of the amounts does not reach these labels.
void BuildOffers(Scene& s, Transform& area, CardsHandler& handler, const std::string& priceIcon) {
  Ref<CardsHandler> handlerRef = &handler;
  struct Offer {
    const char* name;
    float left, right;
    int32_t amount;
    Color color;
  };
  // The two offers end at 0.68 of the width; the bought-card progress box below starts at 0.7.
  // Widening an offer means moving that box too.
  const Offer offers[] = {{"BuyOffer1", 0.02f, 0.34f, handler.buyAmount1, Color(0.2f, 0.45f, 0.8f)},
                          {"BuyOffer2", 0.36f, 0.68f, handler.buyAmount2, Color(0.6f, 0.3f, 0.75f)}};
  for (int k = 0; k < 2; ++k) {
    const Offer& offer = offers[k];
    SceneObject& o = Stretch(s, offer.name, area, {offer.left, 0.005f}, {offer.right, 0.175f});
    Picture(o, offer.color, "button", true);
    // The pack's cover: a fan of three card backs with the pack's size on top.
    for (int c = 0; c < 3; ++c) {
      // Each back sits 0.07 further right and 0.03 lower than the one before and is a little
      // darker. The last (c = 2) spans 0.22 to 0.50 across and 0.28 to 0.88 up, and lies on top.
      SceneObject& back = Stretch(s, std::string(offer.name) + "Back" + std::to_string(c), o.transform(),
                                  {0.08f + 0.07f * c, 0.34f - 0.03f * c}, {0.36f + 0.07f * c, 0.94f - 0.03f * c});
      Picture(back, Color(0.95f - 0.1f * c, 0.85f - 0.1f * c, 0.3f), "button");
      Label(s, std::string(offer.name) + "BackGlyph" + std::to_string(c), back.transform(), {0, 0}, {1, 1}, 110, "✦",
            Color(0.4f, 0.25f, 0.05f));
    }
    Label(s, std::string(offer.name) + "Count", o.transform(), {0.55f, 0.5f}, {0.98f, 0.95f}, 120,
          std::to_string(offer.amount) + " CARDS");
    SceneObject& icon = Stretch(s, std::string(offer.name) + "PriceIcon", o.transform(), {0.55f, 0.1f}, {0.68f, 0.42f});
    Picture(icon, Color::White(), priceIcon).preserveAspect = true;
    Text& price = Label(s, "PriceText" + std::to_string(k + 1), o.transform(), {0.68f, 0.05f}, {0.98f, 0.47f}, 120);
    Button& button = o.AddComponent<Button>();
    // The grey cover takes no presses of its own: the button under it still holds them.
    SceneObject& cover = Stretch(s, std::string(offer.name) + "Cover", o.transform(), {0, 0}, {1, 1});
    Picture(cover, Color(0.35f, 0.35f, 0.35f, 0.7f), "button");
    // Purchase counts the packs from 0, while the object names count from 1: BuyOffer1 and
    // PriceText1 belong to id 0.
    const int32_t id = k;
    button.onClick.AddListener([handlerRef, id] {
      if (handlerRef) handlerRef->Purchase(id);
    });
    if (k == 0) {
      handler.priceText1 = &price;
      handler.purchaseButton1 = &button;
      handler.purchaseCover1 = &cover;
    } else {
      handler.priceText2 = &price;
      handler.purchaseButton2 = &button;
      handler.purchaseCover2 = &cover;
    }
  }
  SceneObject& progress = Stretch(s, "BoughtCardProgress", area, {0.7f, 0.005f}, {0.98f, 0.175f});
  Picture(progress, Color(0, 0, 0, 0.3f), "button");
  handler.levelText = &Label(s, "BoughtCardLevel", progress.transform(), {0.05f, 0.55f}, {0.95f, 0.95f}, 110, "Level 1");
  handler.boughtCardCounterSlider = &Bar(s, "BoughtCardBar", progress.transform(), {0.08f, 0.1f}, {0.92f, 0.45f},
                                         Color(1.f, 0.8f, 0.15f));
  // The counter has the same rectangle as the bar and is made after it, so the text is drawn over
  // the fill.
  handler.boughtCardCounterText =
      &Label(s, "BoughtCardCounter", progress.transform(), {0.08f, 0.1f}, {0.92f, 0.45f}, 80);
}

void BuildEquipChoice(Scene& s, Transform& area, CardsHandler& handler) {
  // The same rectangle as CardList, so the overlay covers the list and takes its presses while the
  // slot row above stays free to be tapped. If the list's rectangle changes, this one has to
  // follow.
  SceneObject& holder = Stretch(s, "EquippingCard", area, {0.02f, 0.19f}, {0.98f, 0.845f});
  Picture(holder, Color(0, 0, 0, 0.5f), "button", true);
  handler.equippingCardImage = &IconImage(s, "EquippingIcon", holder.transform(), {0.3f, 0.35f}, {0.7f, 0.8f}, 400);
  Label(s, "EquippingCaption", holder.transform(), {0.05f, 0.82f}, {0.95f, 0.97f}, 140, "TAP A SLOT");
  Ref<CardsHandler> handlerRef = &handler;
  PushButton(s, "CancelEquip", holder.transform(), {0.3f, 0.08f}, {0.7f, 0.25f}, "CANCEL", Color(0.55f, 0.2f, 0.2f))
      .onClick.AddListener([handlerRef] {
        if (handlerRef) handlerRef->InterruptEquipping();
      });
  handler.equippingCardAnim = &PanelAnimator(holder, {"show"});
  // Switched off only once its children and animator are in place; the handler keeps the pointer
  // to show it.
  holder.SetActive(false);
  handler.equippingCardHolder = &holder;
}

// The CardPanel and its animator sit on a root that stays active; only the frame below it is
// switched off. The frame spans the whole canvas and takes presses, so the controls behind it
// cannot be tapped while it shows.
void BuildDetailsPanel(Scene& s, Transform& canvas, CardsHandler& handler) {
  SceneObject& root = Stretch(s, "CardPanel", canvas, {0, 0}, {1, 1});
  RectTransform::Ensure(root);
  CardPanel& panel = root.AddComponent<CardPanel>();
  panel.anim = &PanelAnimator(root, {"show", "hide"});
  SceneObject& frame = Stretch(s, "CardPanelFrame", root.transform(), {0, 0}, {1, 1});
  Picture(frame, kDim, "", true);
  panel.frame = &frame;
  SceneObject& box = Stretch(s, "CardPanelBox", frame.transform(), {0.06f, 0.2f}, {0.94f, 0.8f});
  Picture(box, kPanelColor, "button", true);
  Transform& b = box.transform();

  // Both lists are indexed by rarity number, so they must be filled in this order. The pictures of
  // one list share a rectangle, and the icon and the name are made afterwards so that they lie
  // over them.
  for (int r = 0; r < kCardRarityCount; ++r) {
    SceneObject& bg = Stretch(s, "IconRarity" + std::to_string(r), b, {0.05f, 0.6f}, {0.4f, 0.95f});
    Picture(bg, CardRarityColor(r), "button");
    panel.iconBGs.emplace_back(&bg);
    SceneObject& nameBg = Stretch(s, "NameRarity" + std::to_string(r), b, {0.43f, 0.85f}, {0.95f, 0.95f});
    Picture(nameBg, CardRarityColor(r), "pill");
    panel.nameBGs.emplace_back(&nameBg);
  }
  panel.icon = &IconImage(s, "CardPanelIcon", b, {0.08f, 0.63f}, {0.37f, 0.92f}, 420);
  panel.nameText = &Label(s, "CardName", b, {0.43f, 0.85f}, {0.95f, 0.95f}, 130);
  SceneObject& levelBadge = Stretch(s, "CardLevelBadge", b, {0.43f, 0.76f}, {0.65f, 0.84f});
  Label(s, "CardLevelCaption", levelBadge.transform(), {0, 0}, {0.55f, 1}, 90, "LEVEL");
  panel.levelText = &Label(s, "CardLevel", levelBadge.transform(), {0.55f, 0}, {1, 1}, 110, "1");
  panel.descriptionText = &Label(s, "CardDescription", b, {0.43f, 0.6f}, {0.95f, 0.76f}, 80);

  struct Row {
    CardStatType type;
    const char* caption;
    bool unitText;
  };
  // The rows appear from top to bottom in this order. The three with unit text are the stats a
  // card stores as a list of values; duration and cool-down are single numbers.
  const Row rows[] = {{CardStatType::damage, "Damage", true},      {CardStatType::defence, "Defence", true},
                      {CardStatType::effect, "Effect", true},      {CardStatType::duration, "Duration", false},
                      {CardStatType::coolDown, "Cool-down", false}};
  for (size_t i = 0; i < std::size(rows); ++i) {
    // Rows are 0.06 high with a gap of 0.01. The fifth runs from 0.29 down to 0.23, just above the
    // upgrade bar at 0.22, so a sixth would land on that bar.
    const float top = 0.57f - 0.07f * static_cast<float>(i);
    SceneObject& row = Stretch(s, std::string("Stat") + rows[i].caption, b, {0.08f, top - 0.06f}, {0.92f, top});
    Picture(row, Color(1, 1, 1, 0.06f), "pill");
    Label(s, std::string("StatCaption") + rows[i].caption, row.transform(), {0.03f, 0}, {0.6f, 1}, 90,
          rows[i].caption);
    CardPanel::Stat stat;
    stat.type = rows[i].type;
    stat.rowObject = &row;
    stat.isUsingUnitText = rows[i].unitText;
    stat.valueText = &Label(s, std::string("StatValue") + rows[i].caption, row.transform(), {0.6f, 0}, {0.97f, 1}, 100);
    panel.stats.push_back(stat);
  }

  // One holder for two pictures of the upgrade state, the progress bar and the full bar, which
  // share its whole rectangle. The count is a child of the holder and made last, so it can be read
  // over either of them.
  SceneObject& upgrade = Stretch(s, "CardUpgrade", b, {0.08f, 0.16f}, {0.92f, 0.22f});
  panel.upgradeHolder = &upgrade;
  SceneObject& normal = Stretch(s, "CardUpgradeNormal", upgrade.transform(), {0, 0}, {1, 1});
  panel.upgradeCardSlider = &Bar(s, "CardUpgradeBar", normal.transform(), {0, 0}, {1, 1}, Color(0.3f, 0.75f, 1.f));
  panel.upgradeNormalHolder = &normal;
  SceneObject& full = Stretch(s, "CardUpgradeFull", upgrade.transform(), {0, 0}, {1, 1});
  Picture(full, Color(0.3f, 0.85f, 0.35f), "sliderFill").type = Image::Type::Sliced;
  panel.upgradeFullHolder = &full;
  panel.upgradeCardCountText = &Label(s, "CardUpgradeCount", upgrade.transform(), {0, 0}, {1, 1}, 90);
  // The point is close to the middle of the card icon, which spans 0.08 to 0.37 across and 0.63 to
  // 0.92 up.
  panel.upgradeFX = &Burst(s, "CardUpgradeParticles", b, {0.22f, 0.77f});

  Ref<CardPanel> panelRef = &panel;
  panel.enhanceButton = &PushButton(s, "Enhance", b, {0.05f, 0.03f}, {0.33f, 0.13f}, "ENHANCE", Color(0.25f, 0.65f, 0.3f));
  panel.enhanceButton->onClick.AddListener([panelRef] {
    if (panelRef) panelRef->Enhance();
  });
  panel.equipButton = &PushButton(s, "Equip", b, {0.36f, 0.03f}, {0.64f, 0.13f}, "EQUIP", Color(0.25f, 0.45f, 0.85f));
  panel.equipButton->onClick.AddListener([panelRef] {
    if (panelRef) panelRef->Equip();
  });
  // Shares its rectangle with Equip and is made later, so it would cover that button if both were
  // shown. The panel gets the whole object here, not the Button as for Equip.
  Button& unequip = PushButton(s, "Unequip", b, {0.36f, 0.03f}, {0.64f, 0.13f}, "UNEQUIP", Color(0.7f, 0.4f, 0.2f));
  unequip.onClick.AddListener([panelRef] {
    if (panelRef) panelRef->Unequip();
  });
  panel.unequipButton = &unequip.gameObject();
  PushButton(s, "CloseCardPanel", b, {0.67f, 0.03f}, {0.95f, 0.13f}, "CLOSE", Color(0.45f, 0.45f, 0.5f))
      .onClick.AddListener([panelRef] {
        if (panelRef) panelRef->CloseButton();
      });
  frame.SetActive(false);
  (void)handler;
}

// Here the panel object itself is switched off, animator included, so it has to be activated
// before its "show" trigger can play.
void BuildRevealPanel(Scene& s, Transform& canvas, CardsHandler& handler) {
  SceneObject& panel = Stretch(s, "BoughtCardPanel", canvas, {0, 0}, {1, 1});
  Picture(panel, Color(0.f, 0.f, 0.f, 0.8f), "", true);  // catches every press while the reveal is shown
  handler.cardBuyAnim = &PanelAnimator(panel, {"show", "hide"});
  Transform& p = panel.transform();
  Label(s, "RevealTitle", p, {0.05f, 0.86f}, {0.95f, 0.93f}, 180, "NEW CARDS");
  handler.boughtCardLevelText = &Label(s, "RevealLevel", p, {0.1f, 0.8f}, {0.9f, 0.85f}, 120, "Level 1");
  handler.boughtCardPanelSlider = &Bar(s, "RevealBar", p, {0.1f, 0.74f}, {0.9f, 0.79f}, Color(1.f, 0.8f, 0.15f));
  handler.boughtCardPanelText = &Label(s, "RevealCounter", p, {0.1f, 0.74f}, {0.9f, 0.79f}, 100);
  handler.boughtCardPanelLevelUpFx = &Burst(s, "RevealParticles", p, {0.5f, 0.77f});
  // Both anchors lie at 0.72 of the height and the pivot is at the top, so the rows grow downward
  // from under the counter bar. A pack of 25 in 8 columns makes 4 rows: 2 * 20 + 4 * 345 + 3 * 15
  // = 1465 high.
  SceneObject& holder = UiRect(s, "BoughtCards", p, {0.03f, 0.72f}, {0.97f, 0.72f}, {0, 0}, {0, 0}, {0.5f, 1});
  CardGridLayout& grid = holder.AddComponent<CardGridLayout>();
  grid.columns = 8;
  grid.cellSize = {330, 345};
  grid.spacing = {15, 15};
  handler.boughtCardHolder = &holder.transform();
  Ref<CardsHandler> handlerRef = &handler;
  Button& close = PushButton(s, "CloseBoughtCardPanel", p, {0.3f, 0.04f}, {0.7f, 0.1f}, "COLLECT",
                             Color(0.25f, 0.65f, 0.3f), 140);
  close.onClick.AddListener([handlerRef] {
    if (handlerRef) handlerRef->CloseBoughtCardPanel();
  });
  handler.boughtCardButton = &close.gameObject();
  handler.boughtCardPanel = &panel;
  panel.SetActive(false);
}

// Takes the first entry of the currency table with this type and falls back to "coin" when there
// is none, so the price always has an icon name.
std::string PriceIcon(const GameAssets& assets, CurrencyTypes type) {
  for (const CurrencyConfig::Entry& entry : assets.currencies.currencies)
    if (entry.type == type) return entry.icon;
  return "coin";
}

}  // namespace

CardsHandler& BuildCardLibrary(Scene& s, Transform& canvas, const GameAssets& assets, Vector2 areaMin, Vector2 areaMax) {
  const CardLibraryConfig& config = assets.cards;
  SceneObject& area = Stretch(s, "CardLibrary", canvas, areaMin, areaMax);
  CardsHandler& handler = area.AddComponent<CardsHandler>();
  // The config holds the catalogue as const and shared, so the handler works on a copy of its own
  // and its changes stay out of the loaded assets.
  handler.cards = config.catalogue->Clone();
  handler.cardTemplate = CardViewPrefab();
  handler.buyCurrencyType = config.buyCurrencyType;
  handler.buyAmount1 = config.buyAmount1;
  handler.buyPrice1 = config.buyPrice1;
  handler.buyAmount2 = config.buyAmount2;
  handler.buyPrice2 = config.buyPrice2;
  handler.randomRange = config.randomRange;
  handler.maxBoughtCardPosition = config.maxBoughtCardPosition;

  BuildList(s, area.transform(), handler);
  BuildSlots(s, area.transform(), handler, config.slotUnlockStages);
  BuildOffers(s, area.transform(), handler, PriceIcon(assets, config.buyCurrencyType));
  // Has to come after BuildList, as the two overlap exactly and the later sibling lies on top.
  BuildEquipChoice(s, area.transform(), handler);
  // The last two builders get the canvas instead of the library's area, so their panels cover the
  // whole screen and lie over everything built on it so far.
  BuildDetailsPanel(s, canvas, handler);
  BuildRevealPanel(s, canvas, handler);
  return handler;
}
