/*
 * Exercises the collection handler from start to save: it reads stored records, makes a view for
 * each card, fills the equip slots and writes everything back after a change. Stored values are
 * put in place before the library opens, because the handler reads them when it starts. After that
 * the tests either call the handler directly or press the same buttons a player would, then look
 * at the slots, the card flags and the exact stored text. Card records are matched by place and
 * slots by card ID, and a slot choice in progress is kept in a static flag shared by the class.
 */
#include "game/cards/CardsHandler.h"

#include "engine/anim/Animator.h"
#include "engine/ui/Text.h"
#include "game/cards/CardBehaviour.h"
#include "game/economy/SaveLoadManager.h"
#include "game/helpers/SerializedList.h"
#include "tests/game/cards/CardLibraryFixture.h"

#include <gtest/gtest.h>

using namespace cards_testing;
using Korvel::Cards::CardsHandler;

namespace {

// Makes a card owned by loading a record into it. That neither redraws nor saves, so a test that
// goes on to use the buttons calls UpdateUI first.
void Own(Library& lib, int id, int copies = 1, int level = 0) {
  lib.card(id)->Load(Card::SaveUnit(id, copies, level));
}

// Equips `id` through the details panel and the slot row, as a player does.
void EquipThroughTheScreen(Library& lib, int id, int slot) {
  // The order matters: the tap opens the panel, Equip starts the choice, and the slot press ends
  // it. The card has to be owned and the slot open, or a press along the way does nothing.
  lib.Press("Card" + std::to_string(id));
  lib.Press("Equip");
  lib.Press("Slot" + std::to_string(slot));
}

TEST(CardsHandler, NeededCardsComeFromTheRarityRowAndLevel) {
  Library lib;
  lib.Open();
  CardsHandler& h = lib.h();
  struct Case {
    CardRarity rarity;
    int level;
    int needed;
    bool maxed;
  };
  // A rarity past the five rows uses the last one, the single 0: nothing more to reach.
  for (const Case& c : {Case{CardRarity::Common, 0, 2, false}, Case{CardRarity::Common, 3, 8, false},
                        Case{CardRarity::Legendary, 13, 1000, false}, Case{CardRarity::Common, 14, 1000, true},
                        Case{static_cast<CardRarity>(7), 0, 0, false}, Case{static_cast<CardRarity>(7), 1, 0, true}}) {
    Card card("x", "", c.rarity, CardStatType::damage, {}, {}, {}, 0, 0, {});
    card.Load(Card::SaveUnit(0, 0, c.level));
    // A card is maxed once its level runs past the row's entries. Legendary level 13 still reads
    // the last cost, 1000, and is not maxed; common level 14 is past the end, so the cost stays at
    // 1000 while the card counts as maxed. On the single 0 row that happens at level 1.
    EXPECT_EQ(h.GetNeededCard(card), c.needed) << static_cast<int>(c.rarity) << "@" << c.level;
    EXPECT_EQ(h.IsCardMaxedOut(card), c.maxed) << static_cast<int>(c.rarity) << "@" << c.level;
  }
  // With only two rows, every rarity past the first uses the second.
  h.neededCardCountsPerRarity.resize(2);
  // Epic now falls back to the second row, whose first entry is 2.
  Card rare("x", "", CardRarity::Epic, CardStatType::damage, {}, {}, {}, 0, 0, {});
  EXPECT_EQ(h.GetNeededCard(rare), 2);
}

TEST(CardsHandler, StartMakesOneNamedViewPerCardAndLoadsTheSave) {
  Library lib(6);
  Korvel::Helpers::SerializedList<Card::SaveUnit> saved;
  saved.Add(Card::SaveUnit(99, 3, 2));  // by place: this is card 0 whatever its id says
  saved.Add(Card::SaveUnit(1, 0, 1));
  // Has to be stored before Open, which is when the collection reads it.
  saved.Save("TestCardLevels");
  engine::Prefs::SetString("TestEquippedCards", R"({"list":[4,-1,1]})");
  // The bought level is stored from 0 like a card's, so 1 appears as Level 2, with 30 of the 100
  // purchases that level asks for.
  SaveLoadManager::SetCardCounter("TestBoughtCards", 30, 1);
  lib.Open();
  CardsHandler& h = lib.h();
  ASSERT_EQ(h.spawnedCards.size(), 6u);
  for (int k = 0; k < 6; ++k) EXPECT_TRUE(lib.Shown("Card" + std::to_string(k))) << k;
  EXPECT_EQ(lib.card(0)->GetSaveUnit(), Card::SaveUnit(0, 3, 2));
  EXPECT_EQ(lib.card(1)->Level(), 1);
  EXPECT_EQ(h.boughtCardCounter, 30);
  EXPECT_EQ(h.boughtCardLevel, 1);
  // Gives one entry for each slot, null where the slot is empty, so an index here is a slot
  // number.
  const std::vector<CardRef> equipped = h.GetEquippedCards();
  ASSERT_EQ(equipped.size(), 4u);
  EXPECT_EQ(equipped[0]->ID(), 4);
  EXPECT_EQ(equipped[1], nullptr);
  EXPECT_EQ(equipped[2]->ID(), 1);
  EXPECT_EQ(equipped[3], nullptr) << "a saved slot list shorter than the row leaves the rest empty";
  // Filling a slot from the save sets the card's own flag as well, which the list views rely on.
  EXPECT_TRUE(lib.card(4)->IsEquipped);
  EXPECT_EQ(lib.tw.scene().Find("BoughtCardLevel")->GetComponent<engine::Text>()->text, "Level 2");
  EXPECT_EQ(lib.tw.scene().Find("BoughtCardCounter")->GetComponent<engine::Text>()->text, "30/100");
}

TEST(CardsHandler, SavesEveryChangeInTheKnownFormat) {
  Library lib(3);
  lib.Open();
  EXPECT_EQ(lib.Saved("CardLevels"), "<none>") << "nothing saves before the collection has started";
  // Naming card 2 twice adds two copies. Card 1 is written as well, with zeros, because records
  // are matched by place and a gap would shift the ones behind it.
  lib.h().AddCard({lib.card(2), lib.card(2), lib.card(0)});
  EXPECT_EQ(lib.Saved("CardLevels"),
            R"({"list":[{"id":0,"count":1,"level":0},{"id":1,"count":0,"level":0},{"id":2,"count":2,"level":0}]})");
  EXPECT_EQ(lib.Saved("EquippedCards"), R"({"list":[-1,-1,-1,-1]})");
  EXPECT_EQ(SaveLoadManager::GetCardCounter("TestBoughtCards"), (SaveLoadManager::CardCounter{0, 0}));
  // Card 2 can be equipped since the pack unlocked it. The slot list is saved by the equip itself,
  // without a call to Save.
  EquipThroughTheScreen(lib, 2, 0);
  EXPECT_EQ(lib.Saved("EquippedCards"), R"({"list":[2,-1,-1,-1]})");
}

// Each save writes its whole text afresh, whether it comes out longer or shorter than the one before.
TEST(CardsHandler, EachSaveWritesExactlyItsOwnText) {
  Library lib(2);
  lib.Open();
  CardsHandler& h = lib.h();
  struct Case {
    Card::SaveUnit first, second;
    int32_t counter;
    const char* levels;
  };
  // The texts go from long to short to long again, so leftovers of an earlier text would show at
  // the end of a shorter one. 2147483647 is the largest count a 32-bit integer holds.
  const Case cases[] = {
      {Card::SaveUnit(0, 123456, 14), Card::SaveUnit(1, 99999, 13), 7,
       R"({"list":[{"id":0,"count":123456,"level":14},{"id":1,"count":99999,"level":13}]})"},
      {Card::SaveUnit(0, 0, 0), Card::SaveUnit(1, 2, 1), 0,
       R"({"list":[{"id":0,"count":0,"level":0},{"id":1,"count":2,"level":1}]})"},
      {Card::SaveUnit(0, 2147483647, 3), Card::SaveUnit(1, 0, 0), 1000000,
       R"({"list":[{"id":0,"count":2147483647,"level":3},{"id":1,"count":0,"level":0}]})"},
  };
  for (const Case& c : cases) {
    lib.card(0)->Load(c.first);
    lib.card(1)->Load(c.second);
    h.boughtCardCounter = c.counter;
    // Loading records and setting the counter store nothing by themselves; this call writes the
    // cards, the slots and the counter together.
    h.Save();
    EXPECT_EQ(lib.Saved("CardLevels"), c.levels);
    EXPECT_EQ(lib.Saved("EquippedCards"), R"({"list":[-1,-1,-1,-1]})");
    EXPECT_EQ(SaveLoadManager::GetCardCounter("TestBoughtCards").count, c.counter);
  }
}

TEST(CardsHandler, SavedDataItDidNotWriteIsKeptAsFarAsItGoes) {
  Library lib(2);
  // Three records for two cards (a catalogue that has since lost a card), and slots naming an unknown card
  // and the same card twice.
  engine::Prefs::SetString("TestCardLevels",
                           R"({"list":[{"id":0,"count":1,"level":0},{"id":1,"count":2,"level":3},{"id":2,"count":5,"level":6}]})");
  // Read slot by slot: 1 is placed, 77 is no card, the second 1 is already held, and 0 goes into
  // the fourth slot. The last two zeros have no slot and are gone from the next save, unlike the
  // surplus card record.
  engine::Prefs::SetString("TestEquippedCards", R"({"list":[1,77,1,0,0,0]})");
  lib.Open();
  CardsHandler& h = lib.h();
  const std::vector<CardRef> equipped = h.GetEquippedCards();
  EXPECT_EQ(equipped[0]->ID(), 1);
  EXPECT_EQ(equipped[1], nullptr) << "unknown card 77";
  EXPECT_EQ(equipped[2], nullptr) << "card 1 sits in one slot only";
  EXPECT_EQ(equipped[3]->ID(), 0);
  h.Save();
  EXPECT_EQ(lib.Saved("CardLevels"),
            R"({"list":[{"id":0,"count":1,"level":0},{"id":1,"count":2,"level":3},{"id":2,"count":5,"level":6}]})")
      << "the record past the catalogue is written back unchanged";
  EXPECT_EQ(lib.Saved("EquippedCards"), R"({"list":[1,-1,-1,0]})");
  h.UnquipItem(lib.card(1));
  // Taking out a card that no slot holds, or a null card, is allowed and leaves the slot with card
  // 0 untouched.
  h.UnquipItem(lib.card(1));  // held by no slot now: nothing to take out
  h.UnquipItem(nullptr);
  EXPECT_FALSE(lib.card(1)->IsEquipped);
  EXPECT_EQ(lib.Saved("EquippedCards"), R"({"list":[-1,-1,-1,0]})");
}

TEST(CardsHandler, UnreadableSavesStartEmpty) {
  Library lib(2);
  // One text fails to parse at all, the other is valid JSON with an element of the wrong type.
  // Both count as having no save.
  engine::Prefs::SetString("TestCardLevels", "{not json");
  engine::Prefs::SetString("TestEquippedCards", R"({"list":["a"]})");
  lib.Open();
  EXPECT_TRUE(lib.card(0)->IsLocked());
  EXPECT_EQ(lib.h().GetEquippedCards()[0], nullptr);
}

TEST(CardsHandler, SlotsOpenAtTheLevelTheirLabelNames) {
  // Slots open at the shown levels 1, 3, 6 and 10.
  struct Case {
    int fakeLevel;
    std::vector<bool> locked;
  };
  // A slot opens when the level reaches its number, not one later: at 3 the second slot is open,
  // at 2 it is not. Levels 9 and 10 test the same edge for the last slot.
  for (const Case& c : {Case{1, {false, true, true, true}}, Case{2, {false, true, true, true}},
                        Case{3, {false, false, true, true}}, Case{9, {false, false, false, true}},
                        Case{10, {false, false, false, false}}}) {
    Library lib;
    // Stored before Open so that the slots already see it when the collection starts.
    engine::Prefs::SetInt("fakeLevel", c.fakeLevel);
    lib.Open();
    for (size_t i = 0; i < 4; ++i) {
      const CardsHandler::EquipSlot& slot = lib.h().equipSlots[i];
      EXPECT_EQ(slot.IsLocked(), c.locked[i]) << "level " << c.fakeLevel << " slot " << i;
      EXPECT_EQ(slot.lockCover->activeSelf(), c.locked[i]);
      EXPECT_EQ(slot.lockedText->text, "Unlocks at " + std::to_string(lib.assets.cards.slotUnlockStages[i]));
    }
  }
}

TEST(CardsHandler, EquipChoiceShakesTheSlotsAndPutsTheCardInThePickedOne) {
  Library lib;
  engine::Prefs::SetInt("fakeLevel", 3);  // slots 0 and 1 open
  lib.Open();
  Own(lib, 2);
  Own(lib, 5);
  // Own changed the records behind the views' backs, so the screen has to catch up before the
  // buttons are pressed.
  lib.h().UpdateUI();
  lib.Press("Card2");
  lib.Press("Equip");
  EXPECT_TRUE(CardsHandler::IsEquipping);
  EXPECT_FALSE(lib.Shown("CardListContent")) << "the list makes way for the choice";
  EXPECT_TRUE(lib.Shown("EquippingCard"));
  EXPECT_TRUE(lib.h().equipSlots[0].isShaking);
  EXPECT_FALSE(lib.h().equipSlots[2].isShaking) << "a locked slot does not shake";
  lib.Press("Slot2");  // locked: nothing
  // A press on a locked slot doesn't end the choice either, so the player can still pick an open
  // one.
  EXPECT_TRUE(CardsHandler::IsEquipping);
  lib.Press("Slot1");
  EXPECT_FALSE(CardsHandler::IsEquipping);
  EXPECT_EQ(lib.h().GetEquippedCards()[1]->ID(), 2);
  EXPECT_TRUE(lib.card(2)->IsEquipped);
  EXPECT_TRUE(lib.Shown("CardListContent"));
  EXPECT_FALSE(lib.Shown("EquippingCard"));
  // The slot shows the stored level plus one, as the views do: card 2 is at level 0.
  EXPECT_EQ(lib.h().equipSlots[1].levelText->text, "Level 1");

  // Into a full slot: the other card goes out.
  EquipThroughTheScreen(lib, 5, 1);
  EXPECT_EQ(lib.h().GetEquippedCards()[1]->ID(), 5);
  EXPECT_FALSE(lib.card(2)->IsEquipped);

  // A cancelled choice equips nothing.
  lib.Press("Card2");
  lib.Press("Equip");
  lib.Press("CancelEquip");
  EXPECT_FALSE(CardsHandler::IsEquipping);
  // Slot 0 is open and was free to take the card, so it stays empty purely because of the cancel.
  EXPECT_EQ(lib.h().GetEquippedCards()[0], nullptr);
  EXPECT_FALSE(lib.card(2)->IsEquipped);
}

TEST(CardsHandler, SpaceAndReminders) {
  Library lib;
  engine::Prefs::SetInt("fakeLevel", 1);  // only slot 0 open
  lib.Open();
  CardsHandler& h = lib.h();
  EXPECT_TRUE(h.IsThereSpace());
  EXPECT_FALSE(h.IsRemindable()) << "nothing owned";
  Own(lib, 3);
  // A reminder needs an owned card that sits in no slot and an open slot with nothing in it.
  EXPECT_TRUE(h.IsRemindable());
  h.equipSlots[0].EquipCard(lib.card(3), &h, false, false);
  EXPECT_TRUE(h.IsThereSpace()) << "a full open slot still takes a card";
  EXPECT_FALSE(h.IsRemindable()) << "only locked slots are empty";
  EXPECT_TRUE(h.IsEquippedSlotFull(0));
  EXPECT_FALSE(h.IsEquippedSlotFull(1));
  h.TriggerSlotRemind();
  EXPECT_TRUE(h.equipSlots[1].anim->GetTrigger("reminder")) << "the first empty slot, locked or not";
  // Locks the slots by hand. Space depends on an open slot alone, so with none left even the empty
  // ones don't count.
  for (CardsHandler::EquipSlot& slot : h.equipSlots) slot.isLocked = true;
  EXPECT_FALSE(h.IsThereSpace());
}

TEST(CardsHandler, PurchasedCardMovesToTheTopOfTheList) {
  Library lib(8);
  lib.Open();
  lib.h().OnCardPurchased(6);
  // The view moves among the children of the list's holder, and the first child is drawn first.
  EXPECT_EQ(lib.h().spawnedCardHolderOnUI->GetChild(0).gameObject().name(), "Card6");
  // The grid needs a frame to place its cells again before their screen positions are read.
  lib.tw.Frame();
  const auto top = engine::UIEventSystem::ScreenCenterOf("Card6");
  const auto second = engine::UIEventSystem::ScreenCenterOf("Card0");
  ASSERT_TRUE(top && second);
  EXPECT_LT(top->x, second->x) << "the first cell of the grid";
  lib.Press("Card6");
  EXPECT_EQ(lib.panel()._card->ID(), 6) << "a view keeps its card wherever the list moved it";
}

}  // namespace

namespace {

TEST(CardsHandler, AChoiceCutShortByASceneChangeNeverKeepsThePanelShut) {
  Library lib;
  lib.Open();
  lib.card(1)->Load(Card::SaveUnit(1, 1, 0));
  // Leaves a choice open on purpose. The flag is static and outlives the scene; if it stayed set,
  // ShowPanel would refuse to open the panel in the next one.
  lib.h().EquipItem(lib.card(1));
  ASSERT_TRUE(CardsHandler::IsEquipping);
  lib.tw.EmptyScene();  // the card screen closes while a slot is being picked
  EXPECT_FALSE(CardsHandler::IsEquipping);
}

}  // namespace
