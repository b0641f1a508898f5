/*
 * Checks the card record, the references to it, the catalogue that holds it and the text its save
 * units turn into, with no card screen involved. The card tests build a card through one helper,
 * feed it a save unit through Load and read the values back, so level and copies enter as they
 * would from a save. The level-up and readiness tests open a library first, because the cost of a
 * level comes from the collection's table and not from the card. The last tests compare the
 * hand-written save text with what the JSON library dumps for the same values.
 */
#include "game/cards/Card.h"

#include "game/cards/CardDB.h"
#include "game/helpers/SerializedList.h"
#include "tests/game/cards/CardLibraryFixture.h"

#include <gtest/gtest.h>

using namespace cards_testing;

namespace {

// Builds an ID 0 card in which just the arrays vary. The first number after the arrays, 2, is what
// Duration() reads back, whatever the level.
Card Sample(std::vector<float> damage, std::vector<float> effect = {}) {
  return Card("Jab", "a punch", CardRarity::Common, CardStatType::damage, std::move(damage), {}, std::move(effect), 2,
              3, {});
}

TEST(Card, StatValuesFollowTheLevelAndKeepTheLastEntry) {
  struct Case {
    int level;
    float damage;
  };
  // The level is a direct index into the array: level 1 reads 20. Level 5 lies past the three
  // entries and stays on the last one, 30, so a card levelled beyond its data keeps its best
  // value.
  for (const Case& c : {Case{0, 10}, Case{1, 20}, Case{2, 30}, Case{5, 30}}) {
    Card card = Sample({10, 20, 30});
    card.Load(Card::SaveUnit(0, 0, c.level));
    EXPECT_FLOAT_EQ(card.Damage(), c.damage) << "level " << c.level;
    EXPECT_FLOAT_EQ(card.Effect(), 0) << "an empty array reads 0";
    EXPECT_FLOAT_EQ(card.Duration(), 2);
  }
}

TEST(Card, LevelUpSpendsTheCopiesOfOneLevel) {
  Library lib;  // the collection's default table: 2, 4, 6, 8, 14 …
  // The card is never handed a cost table, so a collection has to be open before LevelUp can tell
  // what the step costs.
  lib.Open();
  struct Case {
    int level, copies;
    int levelAfter, copiesAfter;
  };
  // At level 3 a step costs 8, so 12 copies leave 4 and 4 copies change nothing. At level 0
  // exactly 2 copies are enough and leave 0. The last step, from 13, costs 1000; level 14 is the
  // top, where even 5000 copies stay unspent.
  for (const Case& c : {Case{3, 12, 4, 4}, Case{3, 4, 3, 4}, Case{0, 2, 1, 0}, Case{13, 1000, 14, 0},
                        Case{14, 5000, 14, 5000}}) {
    Card card = Sample({1});
    card.Load(Card::SaveUnit(0, c.copies, c.level));
    card.LevelUp();
    EXPECT_EQ(card.Level(), c.levelAfter) << c.level << "/" << c.copies;
    EXPECT_EQ(card.CardCount(), c.copiesAfter) << c.level << "/" << c.copies;
  }
}

TEST(Card, ReadinessAndLockFollowLevelAndCopies) {
  Library lib;
  lib.Open();
  struct Case {
    int level, copies;
    bool locked, ready;
  };
  // A card is locked just when level and copies are both 0: one copy unlocks it, and a level 1
  // card with its copies spent stays unlocked. Readiness needs the full count, 8 of 8 at level 3.
  // At level 14 it still reads ready, although LevelUp leaves such a card alone.
  for (const Case& c : {Case{0, 0, true, false}, Case{0, 1, false, false}, Case{1, 0, false, false},
                        Case{3, 8, false, true}, Case{14, 5000, false, true}}) {
    Card card = Sample({1});
    card.Load(Card::SaveUnit(9, c.copies, c.level));
    EXPECT_EQ(card.IsLocked(), c.locked) << c.level << "/" << c.copies;
    EXPECT_EQ(card.IsReadyToUpgrade(), c.ready) << c.level << "/" << c.copies;
  }
}

TEST(Card, LoadWithoutAValueStartsOverAndIgnoresTheSavedId) {
  Card card = Sample({1});
  card.Load(Card::SaveUnit(42, 7, 3));
  EXPECT_EQ(card.ID(), 0);
  // The unit handed back carries the card's own ID, 0, and not the 42 that was loaded.
  EXPECT_EQ(card.GetSaveUnit(), Card::SaveUnit(0, 7, 3));
  card.Load(std::nullopt);
  EXPECT_EQ(card.Level(), 0);
  EXPECT_EQ(card.CardCount(), 0);
  card.Load(Card::SaveUnit(0, -4, -2));  // a damaged save
  // Negative counts and levels are raised to 0, so a level can't index in front of the stat
  // arrays.
  EXPECT_EQ(card.GetSaveUnit(), Card::SaveUnit(0, 0, 0));
}

TEST(Card, CopiesKeepEverythingButTheEquipState) {
  Card card = Sample({1, 2});
  // Load ignores the ID in the unit, so SetID is what gives the card its 5.
  card.SetID(5);
  card.Load(Card::SaveUnit(5, 3, 1));
  card.IsEquipped = true;
  const std::shared_ptr<Card> copy = card.Clone();
  EXPECT_EQ(copy->ID(), 5);
  EXPECT_EQ(copy->Level(), 1);
  EXPECT_EQ(copy->CardCount(), 3);
  EXPECT_FLOAT_EQ(copy->Damage(), 2);
  EXPECT_FALSE(copy->IsEquipped);
  // Restating swaps the arrays and times but keeps name and level. The level stays 1 while the new
  // damage array has one entry, so the read falls back to that last entry, 7.
  const Card restated(card, {7}, {8}, {9}, 4, 5);
  EXPECT_EQ(restated.Name(), "Jab");
  EXPECT_FLOAT_EQ(restated.Damage(), 7);
  EXPECT_FLOAT_EQ(restated.CoolDown(), 5);
  EXPECT_EQ(restated.Level(), 1);
}

TEST(Card, ReferencesAreEqualByIdNeverByIdentity) {
  auto a = std::make_shared<Card>(Sample({1}));
  auto b = std::make_shared<Card>(Sample({2}));
  EXPECT_TRUE(CardRef(a) == CardRef(b)) << "two records with ID 0";
  b->SetID(1);
  EXPECT_FALSE(CardRef(a) == CardRef(b));
  // An empty reference differs from a card whose ID is 0, so the default ID is never mistaken for
  // no card.
  EXPECT_FALSE(CardRef(a) == CardRef());
  EXPECT_TRUE(CardRef() == CardRef());
  EXPECT_TRUE(CardRef() == nullptr);
}

TEST(CardDB, GetAndSetOnlyInsideTheCatalogue) {
  std::shared_ptr<CardDB> db = Catalogue(3);
  // Valid IDs run from 0 to 2 here, so -1 and 3 are the nearest misses on either side; both give a
  // null card.
  for (int id : {-1, 3}) EXPECT_FALSE(db->GetCard(id)) << id;
  EXPECT_EQ(db->GetCard(2)->Name(), "C2");
  auto other = std::make_shared<Card>(Sample({1}));
  // Setting outside the range neither replaces a record nor grows the catalogue.
  db->SetCard(3, other);
  db->SetCard(-1, other);
  EXPECT_EQ(db->CardCount(), 3);
  db->SetCard(1, other);
  EXPECT_EQ(db->GetCard(1)->Name(), "Jab");
  const std::shared_ptr<CardDB> copy = db->Clone();
  copy->GetCard(0)->AddCard(5);
  EXPECT_EQ(db->GetCard(0)->CardCount(), 0) << "a scene's copy never shares records with the catalogue";
}

TEST(CardSaveUnit, SavesAsItsThreeMembersInOrder) {
  Korvel::Helpers::SerializedList<Card::SaveUnit> list;
  list.Add(Card::SaveUnit(4, 2, 1));
  EXPECT_EQ(list.ToJsonText(), R"({"list":[{"id":4,"count":2,"level":1}]})");
  std::string error;
  auto back = Korvel::Helpers::SerializedList<Card::SaveUnit>::FromJsonText(list.ToJsonText(), error);
  ASSERT_TRUE(back.has_value()) << error;
  EXPECT_EQ((*back)[0], Card::SaveUnit(4, 2, 1));
  // Deconstruct gives count and level, without the ID.
  EXPECT_EQ((*back)[0].Deconstruct(), std::make_pair(2, 1));
  // A record lacking a member is refused as a whole; the level does not quietly become 0.
  EXPECT_FALSE((Korvel::Helpers::SerializedList<Card::SaveUnit>::FromJsonText(R"({"list":[{"id":4,"count":2}]})", error)));
}

// The collection writes its records straight into the text: byte for byte what dumping the JSON values gives,
// so a save written either way reads the same and a save loaded and written again is unchanged.
TEST(CardSaveUnit, WrittenTextIsExactlyTheDumpedJson) {
  using List = Korvel::Helpers::SerializedList<Card::SaveUnit>;
  const std::vector<Card::SaveUnit> cases[] = {
      {},
      {Card::SaveUnit(0, 0, 0)},
      {Card::SaveUnit(-1, -20, -300), Card::SaveUnit(INT32_MIN, INT32_MAX, 7)},
      {Card::SaveUnit(99, 1000, 4), Card::SaveUnit(5, 2, 0), Card::SaveUnit(12, 0, 1)},
      // Where the number of digits changes, on both sides of zero.
      {Card::SaveUnit(9, 10, 99), Card::SaveUnit(100, -9, -10), Card::SaveUnit(-99, -100, 101)},
  };
  for (const std::vector<Card::SaveUnit>& units : cases) {
    List list;
    // The ordered JSON type keeps members as inserted. The plain one would sort them by name and
    // put count ahead of id.
    nlohmann::ordered_json elements = nlohmann::ordered_json::array();
    for (const Card::SaveUnit& u : units) {
      list.Add(u);
      elements.push_back(u);
    }
    const std::string dumped = nlohmann::ordered_json{{"list", elements}}.dump();
    EXPECT_EQ(list.ToJsonText(), dumped);
    std::string error;
    std::optional<List> back = List::FromJsonText(dumped, error);
    ASSERT_TRUE(back.has_value()) << error;
    EXPECT_EQ(*back->list, units);
    EXPECT_EQ(back->ToJsonText(), dumped) << "loading and saving again changes nothing";
  }
  // A hundred records, as a full collection saves them.
  List hundred;
  nlohmann::ordered_json elements = nlohmann::ordered_json::array();
  for (int k = 0; k < 100; ++k) {
    // Levels run from -1 to 7, so a minus sign turns up among the records as well.
    hundred.Add(Card::SaveUnit(k, k * 37 % 1001, k % 9 - 1));
    elements.push_back(hundred[k]);
  }
  // The extra parentheses keep the macro from splitting its argument at the comma inside the
  // braces.
  EXPECT_EQ(hundred.ToJsonText(), (nlohmann::ordered_json{{"list", elements}}.dump()));
}

TEST(SavedIntList, WrittenTextIsExactlyTheDumpedJsonForEveryWidth) {
  const auto check = [](auto values) {
    using Int = typename decltype(values)::value_type;
    Korvel::Helpers::SerializedList<Int> list;
    for (Int v : values) list.Add(v);
    EXPECT_EQ(list.ToJsonText(), (nlohmann::ordered_json{{"list", values}}.dump()));
  };
  // INT64_MIN has no positive counterpart in its own type, so a writer that simply negates would
  // overflow on it.
  check(std::vector<int64_t>{INT64_MIN, -1, 0, INT64_MAX});
  check(std::vector<uint64_t>{0, UINT64_MAX});
  // Bytes must come out as numbers and not as characters: 7 is written as the digit 7.
  check(std::vector<uint8_t>{0, 7, 255});
  check(std::vector<int16_t>{INT16_MIN, INT16_MAX});
}

}  // namespace
