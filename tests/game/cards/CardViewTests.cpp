/*
 * Drives the card views in the collection list and the details panel through a real scene, then
 * reads the scene objects they switch on and off. Most tests follow one path: open the library,
 * load a save unit into a card, redraw through UpdateUI, press a named button and compare labels,
 * sliders and active flags. Loading alone changes the record and not the screen, which is why a
 * redraw comes between the load and the checks. Level labels show the stored level plus one
 * throughout.
 */
#include "game/cards/CardBehaviour.h"
#include "game/cards/CardPanel.h"

#include "engine/anim/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "tests/game/cards/CardLibraryFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace cards_testing;
using Korvel::Cards::CardBehaviour;
using Korvel::Cards::CardPanel;
using Korvel::Cards::CardsHandler;

namespace {

// Finds a view by card ID, which works because the list holds the views in ID order. The library
// must be open and the ID within the catalogue, as the index is not checked here.
CardBehaviour& View(Library& lib, int id) { return *lib.h().spawnedCards[static_cast<size_t>(id)]; }

TEST(CardBehaviour, ShowsLockProgressReadinessAndLevel) {
  struct Case {
    int level, copies;
    bool locked, ready, progress;
    const char* count;
    float bar;
    const char* levelLabel;
  };
  // At level 3 the step costs 8, so 3 copies fill 3 / 8 = 0.375 of the bar and 8 fill it. At level
  // 4 it costs 14 and the label reads 5. The locked card still gets its text, 0/2, but the holder
  // around it is hidden.
  for (const Case& c : {Case{0, 0, true, false, false, "0/2", 0.f, "1"},
                        Case{3, 3, false, false, true, "3/8", 0.375f, "4"},
                        Case{3, 8, false, true, true, "8/8", 1.f, "4"},
                        Case{4, 0, false, false, true, "0/14", 0.f, "5"}}) {
    Library lib(3);
    lib.Open();
    lib.card(1)->Load(Card::SaveUnit(1, c.copies, c.level));
    CardBehaviour& view = View(lib, 1);
    view.UpdateUI();
    EXPECT_EQ(view.lockCover->activeSelf(), c.locked) << c.level << "/" << c.copies;
    EXPECT_EQ(view.upgradeHodler->activeSelf(), c.progress);
    EXPECT_EQ(view.readyToUpgrade->activeSelf(), c.ready);
    EXPECT_EQ(view.normalUpgrade->activeSelf(), !c.ready);
    EXPECT_EQ(view.upgradeText->text, c.count);
    EXPECT_FLOAT_EQ(view.upgradeSlider->value(), c.bar);
    EXPECT_EQ(view.levelText->text, c.levelLabel);
    EXPECT_EQ(view.icon->GetComponentInChildren<engine::Text>()->text, "★");
  }
}

// Views skip a redraw when their card shows as it did, so each way of changing a card must still reach its view:
// copies joining (one card twice in a pack), a level up through the panel, a saved record loaded over it, an equip
// and an unequip, a table that no longer asks for copies. The other views stay as they were.
TEST(CardBehaviour, FollowsItsCardThroughEveryKindOfChange) {
  Library lib(3);
  lib.Open();
  struct Step {
    const char* what;
    std::function<void(Library&)> change;
    bool locked, equipped, progress;
    const char* count;
    const char* levelLabel;
  };
  // The steps share one library and build on each other, so their order matters. The pack gives
  // card 0 two copies, 2/2; the level up spends both, and the next step costs 4, hence 0/4. The
  // loaded record then sets the card back to locked, and a single new copy unlocks it at 1/2 for
  // the equip and unequip that follow.
  const std::vector<Step> steps = {
      {"a pack with the card twice", [](Library& l) { l.h().AddCard({l.card(0), l.card(1), l.card(0)}); },
       false, false, true, "2/2", "1"},
      {"a level up", [](Library& l) { l.Press("Card0"); l.Press("Enhance"); l.Press("CloseCardPanel"); },
       false, false, true, "0/4", "2"},
      {"a saved record", [](Library& l) { l.card(0)->Load(Card::SaveUnit(0, 0, 0)); l.h().UpdateUI(); },
       true, false, false, "0/2", "1"},
      {"copies again", [](Library& l) { l.h().AddCard({l.card(0)}); }, false, false, true, "1/2", "1"},
      {"an equip", [](Library& l) { l.h().equipSlots[0].EquipCard(l.card(0), &l.h(), false, false); },
       false, true, true, "1/2", "1"},
      {"an unequip", [](Library& l) { l.h().UnquipItem(l.card(0)); }, false, false, true, "1/2", "1"},
      {"no copies needed any more",
       [](Library& l) {
         // One row with a single 0 serves every rarity, so no level asks for copies. The count
         // goes blank and the progress holder hides, even though card 0 is still at level 0 with
         // one copy.
         l.h().neededCardCountsPerRarity = {Korvel::Helpers::SerializedArray<int32_t>(1)};
         l.h().UpdateUI();
       },
       false, false, false, "", "1"},
  };
  for (const Step& step : steps) {
    // Nothing is redrawn by the loop itself: a step has to reach the view through the handler, the
    // slot or the panel, or through its own UpdateUI call.
    step.change(lib);
    const CardBehaviour& view = View(lib, 0);
    EXPECT_EQ(view.lockCover->activeSelf(), step.locked) << step.what;
    EXPECT_EQ(view.equippedCover->activeSelf(), step.equipped) << step.what;
    EXPECT_EQ(view.upgradeHodler->activeSelf(), step.progress) << step.what;
    EXPECT_EQ(view.upgradeText->text, step.count) << step.what;
    EXPECT_EQ(view.levelText->text, step.levelLabel) << step.what;
    // Card 1 keeps its 1/2 through all the changes to card 0, until the last step empties the
    // table for every card.
    EXPECT_EQ(View(lib, 1).upgradeText->text, std::string(step.count).empty() ? "" : "1/2")
        << step.what << ": card 1 joined once, in the pack";
    EXPECT_TRUE(View(lib, 2).lockCover->activeSelf()) << step.what << ": card 2 was never drawn";
  }
}

TEST(CardBehaviour, MarksRarityEquipStateAndTheBoughtLook) {
  Library lib(10);  // cards 8 and 9 are legendary
  lib.Open();
  CardBehaviour& view = View(lib, 9);
  // The markers are indexed by rarity, and just one of the five may be active. Legendary is index
  // 4.
  for (int r = 0; r < 5; ++r) EXPECT_EQ(view.rarenesses[static_cast<size_t>(r)]->activeSelf(), r == 4) << r;
  lib.card(9)->Load(Card::SaveUnit(9, 1, 0));
  lib.h().equipSlots[0].EquipCard(lib.card(9), &lib.h(), false, false);
  EXPECT_TRUE(view.equippedCover->activeSelf());
  // The card is still equipped at this point, so the cover goes out because of the bought look and
  // not because the state changed.
  view.SetAsBought();
  EXPECT_FALSE(view.equippedCover->activeSelf());
  EXPECT_FALSE(view.lockCover->activeSelf());
  EXPECT_FALSE(view.levelText->gameObject().activeSelf());
  EXPECT_FALSE(view.upgradeHodler->activeSelf());
  for (const auto& hidden : view.hideObjectsWhenItsBought) EXPECT_FALSE(hidden->activeSelf());
}

TEST(CardBehaviour, MaxedCardHidesItsProgress) {
  Library lib(3);
  lib.Open();
  lib.h().neededCardCountsPerRarity = {Korvel::Helpers::SerializedArray<int32_t>(1)};  // a single 0
  // Level 1 lies past the table's single entry, which makes the card maxed. Its 3 leftover copies
  // must not bring a count back.
  lib.card(0)->Load(Card::SaveUnit(0, 3, 1));
  View(lib, 0).UpdateUI();
  EXPECT_EQ(View(lib, 0).upgradeText->text, "");
  EXPECT_FALSE(View(lib, 0).upgradeHodler->activeSelf());
}

TEST(CardBehaviour, AnimatorStopsASecondAfterTheViewStarts) {
  Library lib(2);
  lib.Open();
  // The first frame starts the view, and the second is counted from there. The 1.1 seconds leave a
  // little room past the moment at which the animator switches off.
  lib.tw.Frame();
  EXPECT_TRUE(View(lib, 0).anim->enabled());
  lib.tw.Seconds(1.1);
  EXPECT_FALSE(View(lib, 0).anim->enabled());
}

TEST(CardPanel, ShowsTheTappedCard) {
  Library lib(10);
  lib.Open();
  lib.card(4)->Load(Card::SaveUnit(4, 3, 1));  // rare, level 2, 3 of 4 copies
  lib.h().UpdateUI();
  lib.Press("Card4");
  CardPanel& panel = lib.panel();
  EXPECT_TRUE(panel.IsActive());
  EXPECT_TRUE(panel.frame->activeSelf());
  EXPECT_EQ(panel.nameText->text, "C4");
  EXPECT_EQ(panel.descriptionText->text, "card 4");
  EXPECT_EQ(panel.levelText->text, "2");
  EXPECT_EQ(panel.upgradeCardCountText->text, "3/4");
  EXPECT_FLOAT_EQ(panel.upgradeCardSlider->value(), 0.75f);
  EXPECT_TRUE(panel.upgradeNormalHolder->activeSelf());
  EXPECT_FALSE(panel.upgradeFullHolder->activeSelf());
  // With 3 copies of the 4 needed, the bar stands at 0.75 and enhancing stays out of reach, while
  // equipping needs no more than an owned card.
  EXPECT_FALSE(panel.enhanceButton->interactable);
  EXPECT_TRUE(panel.equipButton->interactable);
  EXPECT_TRUE(panel.equipButton->gameObject().activeSelf());
  EXPECT_FALSE(panel.unequipButton->activeSelf());
  // Both background sets are indexed by rarity as well; rare is index 2.
  for (size_t r = 0; r < panel.iconBGs.size(); ++r) {
    EXPECT_EQ(panel.iconBGs[r]->activeSelf(), r == 2) << r;
    EXPECT_EQ(panel.nameBGs[r]->activeSelf(), r == 2) << r;
  }
  // Rows: damage (unit text) and duration (one decimal) are the card's; defence, effect and cool-down hide.
  for (const CardPanel::Stat& stat : panel.stats) {
    const bool carried = stat.type == CardStatType::damage || stat.type == CardStatType::duration;
    EXPECT_EQ(stat.rowObject->activeSelf(), carried) << static_cast<int>(stat.type);
  }
  // The rows are read by position here, damage first and duration fourth, so reordering them in
  // the panel breaks these two checks.
  EXPECT_EQ(panel.stats[0].valueText->text, "2");
  EXPECT_EQ(panel.stats[3].valueText->text, "2.5");
  lib.Press("CloseCardPanel");
  EXPECT_FALSE(panel.IsActive());
  EXPECT_FALSE(panel.frame->activeSelf());
}

TEST(CardPanel, StatRowsShowOnlyTheCarriedStats) {
  // Carries damage and count but no defence, although its duration is 2. The type flags decide
  // what a row shows.
  Card card("x", "", CardRarity::Common, CardStatType::damage | CardStatType::count, {1234.5f}, {}, {}, 2, 0, {});
  Library lib(1);
  lib.Open();
  struct Case {
    CardStatType type;
    bool unit;
    bool shown;
    const char* text;
  };
  // Unit text shortens 1234.5 to 1.2K. A count row shows without a value. A row asking for damage
  // and defence together needs both, so this card hides it, and its text keeps the placeholder.
  for (const Case& c : {Case{CardStatType::damage, false, true, "1234.5"}, Case{CardStatType::damage, true, true, "1.2K"},
                        Case{CardStatType::count, false, true, ""},
                        Case{CardStatType::damage | CardStatType::defence, false, false, "-"}}) {
    engine::SceneObject& row = lib.tw.scene().CreateObject("row");
    engine::Text& value = lib.tw.scene().CreateObject("value").AddComponent<engine::Text>();
    // The dash and the inactive row are starting values that Set has to overwrite, which tells a
    // row it filled with nothing from a row it left alone.
    value.text = "-";
    row.SetActive(false);
    CardPanel::Stat stat;
    stat.type = c.type;
    stat.isUsingUnitText = c.unit;
    stat.rowObject = &row;
    stat.valueText = &value;
    stat.Set(card);
    EXPECT_EQ(row.activeSelf(), c.shown) << static_cast<int>(c.type);
    EXPECT_EQ(value.text, c.text) << static_cast<int>(c.type);
  }
}

TEST(CardPanel, UnownedCardCannotBeEquippedOrEnhanced) {
  Library lib(3);
  lib.Open();
  lib.Press("Card1");
  CardPanel& panel = lib.panel();
  EXPECT_FALSE(panel.equipButton->interactable);
  EXPECT_FALSE(panel.enhanceButton->interactable);
  EXPECT_FALSE(panel.upgradeHolder->activeSelf());
  // Pressing the disabled button must not start a slot choice. The flag is static, so it is read
  // from the class and not from this library's handler.
  lib.Press("Equip");
  EXPECT_FALSE(CardsHandler::IsEquipping);
}

TEST(CardPanel, EnhanceLevelsUpInPlaceAndSaves) {
  Library lib(3);
  lib.Open();
  lib.card(0)->Load(Card::SaveUnit(0, 10, 3));  // 8 needed
  lib.h().UpdateUI();
  lib.Press("Card0");
  CardPanel& panel = lib.panel();
  EXPECT_TRUE(panel.upgradeFullHolder->activeSelf());
  EXPECT_TRUE(panel.enhanceButton->interactable);
  // Spends 8 of the 10 copies and leaves 2. The next step costs 14, so the button that was just
  // usable turns off, while the panel stays open and both it and the list view show level 5.
  lib.Press("Enhance");
  EXPECT_EQ(lib.card(0)->Level(), 4);
  EXPECT_EQ(lib.card(0)->CardCount(), 2);
  EXPECT_EQ(panel.levelText->text, "5");
  EXPECT_EQ(View(lib, 0).levelText->text, "5");
  EXPECT_FALSE(panel.enhanceButton->interactable);
  EXPECT_TRUE(panel.IsActive());
  // Looks for one record inside the text, because the save lists the other two cards too.
  EXPECT_NE(lib.Saved("CardLevels").find(R"({"id":0,"count":2,"level":4})"), std::string::npos);
}

TEST(CardPanel, UnequipTakesTheCardOutAndAnEquipChoiceKeepsThePanelShut) {
  Library lib(3);
  lib.Open();
  lib.card(2)->Load(Card::SaveUnit(2, 1, 0));
  lib.h().equipSlots[0].EquipCard(lib.card(2), &lib.h(), false, false);
  lib.Press("Slot0");  // not choosing: opens the held card
  CardPanel& panel = lib.panel();
  ASSERT_TRUE(panel.IsActive());
  EXPECT_EQ(panel._card->ID(), 2);
  // For a held card the two buttons trade places: unequip shows and equip is hidden.
  EXPECT_TRUE(panel.unequipButton->activeSelf());
  EXPECT_FALSE(panel.equipButton->gameObject().activeSelf());
  // Closes the panel, empties the slot and clears the card's own flag. All three have to agree,
  // since the views read the flag while the save is made from the slots.
  lib.Press("Unequip");
  EXPECT_FALSE(panel.IsActive());
  EXPECT_EQ(lib.h().GetEquippedCards()[0], nullptr);
  EXPECT_FALSE(lib.card(2)->IsEquipped);

  // Starts a slot choice without going through the panel, so the panel is shut when ShowPanel is
  // called.
  lib.h().EquipItem(lib.card(2));
  panel.ShowPanel(lib.card(1), &lib.h());
  EXPECT_FALSE(panel.IsActive()) << "the panel stays shut while a slot is being picked";
  lib.h().InterruptEquipping();
  // One frame passes between the interrupt and the next attempt, so this test promises nothing
  // about reopening within the same frame.
  lib.tw.Frame();
  panel.ShowPanel(lib.card(1), &lib.h());
  EXPECT_TRUE(panel.IsActive());
}

}  // namespace
