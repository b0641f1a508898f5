/*
 * Loads card libraries from JSON and checks both the values read and the refusals. Valid builds a
 * small correct document, Write puts it in the test world's folder, and CardLibraryConfig::Load
 * reads it back. The refusal test spoils one member of a fresh copy per case and looks for the
 * file and field in the error. One more test loads the game's own card file from the folder that
 * the environment names.
 */
#include "game/scenes/AssetFile.h"
#include "game/scenes/CardLibraryConfig.h"

#include "support/TestWorld.h"

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using testing_support::TestWorld;

namespace {

// Two cards are the least that can show the rules between neighbours, such as rarity order. The
// bad-file cases point into this text by index, so a change to its cards or members can break
// them.
nlohmann::json Valid() {
  return nlohmann::json::parse(R"({
    "_name": "Deck", "slots": [1, 4], "randomRange": 0.2, "maxBoughtCardPosition": 0.5,
    "offers": {"currency": "Coins", "buyAmount1": 3, "buyPrice1": 250, "buyAmount2": 12, "buyPrice2": 900},
    "cards": [
      {"_id": 0, "_rarity": "Common", "_statType": ["damage", "coolDown"], "_name": "Jab", "_description": "quick",
       "_damage": [1, 2.5], "_defence": [], "_effect": [], "_duration": 0, "_coolDown": 1.5,
       "_icon": {"glyph": "A", "color": [1, 1, 1], "background": [0, 0, 0]}},
      {"_id": 1, "_rarity": "Epic", "_statType": ["effect"], "_name": "Rush", "_description": "gold",
       "_damage": [], "_defence": [], "_effect": [5], "_duration": 4, "_coolDown": 9,
       "_icon": {"glyph": "B", "color": [1, 0.5, 0], "background": [0.2, 0.2, 0.2, 1]}}
    ]
  })");
}

std::filesystem::path Write(const TestWorld& tw, const nlohmann::json& j) {
  const auto path = tw.tempDir() / "cards.json";
  // The temporary stream closes at the end of this statement, so the text is on disk before the
  // caller loads it.
  std::ofstream(path) << j.dump();
  return path;
}

TEST(CardLibraryConfig, ReadsTheCatalogueAndTheLibrarysTunables) {
  TestWorld tw;
  const CardLibraryConfig c = CardLibraryConfig::Load(Write(tw, Valid()));
  ASSERT_EQ(c.catalogue->CardCount(), 2);
  EXPECT_EQ(c.catalogue->Name(), "Deck");
  const Korvel::Cards::Card& jab = *c.catalogue->GetCard(0);
  EXPECT_EQ(jab.Name(), "Jab");
  // The names in _statType combine as bit flags, so a card can raise several stats.
  EXPECT_EQ(jab.StatType(), Korvel::Cards::CardStatType::damage | Korvel::Cards::CardStatType::coolDown);
  // _damage is a list, [1, 2.5] here, and a freshly loaded card reports its first entry.
  EXPECT_FLOAT_EQ(jab.Damage(), 1);
  EXPECT_FLOAT_EQ(jab.CoolDown(), 1.5f);
  EXPECT_EQ(c.catalogue->GetCard(1)->Rarity(), Korvel::Cards::CardRarity::Epic);
  EXPECT_EQ(c.catalogue->GetCard(1)->Icon().glyph, "B");
  EXPECT_EQ(c.slotUnlockStages, (std::vector<int32_t>{1, 4}));
  EXPECT_EQ(c.buyPrice2, 900);
  EXPECT_EQ(c.buyAmount1, 3);
  EXPECT_FLOAT_EQ(c.maxBoughtCardPosition, 0.5f);
}

TEST(CardLibraryConfig, TheGamesCatalogueLoads) {
  const char* assets = std::getenv("FISTLINE_ASSETS");
  // Stops the test when the variable is unset, since building a path from a null pointer is
  // undefined.
  ASSERT_NE(assets, nullptr);
  const CardLibraryConfig c = CardLibraryConfig::Load(std::filesystem::path(assets) / "data" / "cards.json");
  EXPECT_GE(c.catalogue->CardCount(), 24);
  // Cards run from commonest to rarest, so the last one must be Legendary.
  EXPECT_EQ(c.catalogue->GetCard(c.catalogue->CardCount() - 1)->Rarity(), Korvel::Cards::CardRarity::Legendary);
}

// The field named is where the fault shows, not always the member that was changed: making card 0
// Legendary is reported at cards[1]._rarity, because the Epic card after it then breaks the order.
TEST(CardLibraryConfig, ABadFileNamesTheField) {
  struct Case {
    const char* pointer;  // JSON pointer of the member to spoil; "-" removes it
    nlohmann::json value;
    const char* field;
  };
  // A marker compared by value, so no case can use the plain text "-" as its bad value.
  const nlohmann::json removed = "-";
  for (const Case& c : {Case{"/cards/0/_name", removed, "cards[0]._name"},
                        Case{"/cards/1/_damage", "lots", "cards[1]._damage"},
                        Case{"/cards/1/_id", 5, "cards[1]._id"},
                        Case{"/cards", nlohmann::json::array(), "cards"},
                        Case{"/cards/0/_rarity", "Mythic", "cards[0]._rarity"},
                        Case{"/cards/0/_statType/1", "speed", "cards[0]._statType[1]"},
                        Case{"/cards/0/_rarity", "Legendary", "cards[1]._rarity"},  // an Epic after it: not commonest first
                        Case{"/cards/0/_icon/glyph", "", "cards[0]._icon.glyph"},
                        Case{"/cards/0/_duration", -1, "cards[0]._duration"},
                        Case{"/offers/currency", "Gold", "offers.currency"},
                        Case{"/offers/buyPrice1", -5, "offers.buyPrice1"},
                        Case{"/randomRange", 2, "randomRange"},
                        Case{"/_name", removed, "_name"},
                        Case{"/cards/0/_colour", 1, "_colour"}}) {
    TestWorld tw;
    // A fresh copy for each case keeps the earlier faults out, so the error can only come from
    // this one.
    nlohmann::json j = Valid();
    const auto pointer = nlohmann::json::json_pointer(c.pointer);
    // Removal needs the parent object and the last key; for "/_name" the parent is the document
    // itself. Plain assignment also adds members that did not exist, which is how the unknown
    // "_colour" gets in.
    if (c.value == removed)
      j[pointer.parent_pointer()].erase(pointer.back());
    else
      j[pointer] = c.value;
    try {
      CardLibraryConfig::Load(Write(tw, j));
      ADD_FAILURE() << c.pointer << " was accepted";
    } catch (const AssetError& e) {
      EXPECT_NE(std::string(e.what()).find("cards.json"), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.field), std::string::npos) << e.what();
    }
  }
}

}  // namespace
