/*
 * Turns the card library's JSON into a CardLibraryConfig and stops at the first bad value with an
 * error that names its field. Load parses the file and passes the root node to Read, which goes
 * through the members in order and leaves names, lists, icons and prices to the small Parse
 * helpers. The name and the cards are required; the slots, the offers and the two draw fractions
 * keep the struct's defaults when absent.
 */
#include "game/scenes/CardLibraryConfig.h"

#include "game/scenes/AssetFile.h"

#include <fmt/format.h>

using Korvel::Cards::Card;
using Korvel::Cards::CardIcon;
using Korvel::Cards::CardRarity;
using Korvel::Cards::CardStatType;

namespace {

CardRarity ParseRarity(const AssetNode& node) {
  if (auto rarity = Korvel::Cards::CardRarityFromName(node.String())) return *rarity;
  node.Fail("one of \"Common\", \"Uncommon\", \"Rare\", \"Epic\", \"Legendary\"");
}

// Starts from None and adds one flag per name, so an empty array gives None. An unknown name fails
// on its own element, so the message points at that entry, not at the whole list.
CardStatType ParseStatType(const AssetNode& node) {
  CardStatType set = CardStatType::None;
  for (const AssetNode& flag : node.Items()) {
    const auto parsed = Korvel::Cards::CardStatFlagFromName(flag.String());
    if (!parsed) flag.Fail("one of \"damage\", \"defence\", \"duration\", \"coolDown\", \"effect\", \"count\"");
    set = set | *parsed;
  }
  return set;
}

std::vector<float> ParseValues(const AssetNode& node) {
  std::vector<float> values;
  for (const AssetNode& v : node.Items()) values.push_back(v.Float());
  return values;
}

CardIcon ParseIcon(const AssetNode& node) {
  node.OnlyKeys({"glyph", "color", "background"});
  CardIcon icon;
  icon.glyph = node.At("glyph").String();
  if (icon.glyph.empty()) node.At("glyph").Fail("a glyph of one or two characters");
  icon.color = node.At("color").Color();
  icon.background = node.At("background").Color();
  return icon;
}

CurrencyTypes ParseCurrency(const AssetNode& node) {
  const std::string name = node.String();
  for (CurrencyTypes t : {CurrencyTypes::Coins, CurrencyTypes::Gem, CurrencyTypes::Diamond, CurrencyTypes::Cubes})
    if (ToString(t) == name) return t;
  node.Fail("one of \"Coins\", \"Gem\", \"Diamond\", \"Cubes\"");
}

// The test looks at the stored JSON type, so 300 passes and 300.0 does not. An unsigned number too
// large for int64_t turns negative in the conversion and is refused by the same check.
int64_t ParsePrice(const AssetNode& node) {
  if (!node.json().is_number_integer() || node.json().get<int64_t>() < 0)
    node.Fail("a whole number of 0 or more");
  return node.json().get<int64_t>();
}

}  // namespace

CardLibraryConfig CardLibraryConfig::Load(const std::filesystem::path& file) {
  // AssetNode keeps only a pointer to its value, so the parsed document must stay in this local
  // until Read has returned.
  const nlohmann::json json = AssetNode::Load(file);
  return Read(AssetNode(json, file.string(), ""));
}

CardLibraryConfig CardLibraryConfig::Read(const AssetNode& root) {
  root.OnlyKeys({"_name", "cards", "slots", "offers", "randomRange", "maxBoughtCardPosition"});
  CardLibraryConfig c;
  auto db = std::make_shared<Korvel::Cards::CardDB>();
  db->_name = root.At("_name").String();
  if (db->_name.empty()) root.At("_name").Fail("a name (the prefix of the collection's saved keys)");

  const AssetNode cards = root.At("cards");
  if (cards.size() == 0) cards.Fail("at least one card");
  CardRarity previous = CardRarity::Common;
  for (size_t k = 0; k < cards.size(); ++k) {
    const AssetNode e = cards.At(k);
    e.OnlyKeys({"_id", "_rarity", "_statType", "_name", "_description", "_damage", "_defence", "_effect",
                "_duration", "_coolDown", "_icon"});
    const int id = e.At("_id").Int();
    // The third card (k = 2) must carry `_id` 2. This one comparison rules out gaps, duplicates
    // and negative IDs.
    if (id != static_cast<int>(k)) e.At("_id").Fail(fmt::format("{} (a card's ID is its place in the list)", k));
    const CardRarity rarity = ParseRarity(e.At("_rarity"));
    // Equal rarities may follow each other: Common, Rare, Rare passes, while Rare, Uncommon fails
    // at the second card.
    if (rarity < previous) e.At("_rarity").Fail("a rarity no commoner than the card before (commonest first)");
    previous = rarity;
    auto card = std::make_shared<Card>(e.At("_name").String(), e.At("_description").String(), rarity,
                                       ParseStatType(e.At("_statType")), ParseValues(e.At("_damage")),
                                       ParseValues(e.At("_defence")), ParseValues(e.At("_effect")),
                                       e.At("_duration").FloatInRange(0, 1e6f), e.At("_coolDown").FloatInRange(0, 1e6f),
                                       ParseIcon(e.At("_icon")));
    card->SetID(id);
    db->cards.emplace_back(std::move(card));
  }
  c.catalogue = db;

  if (root.Has("slots")) {
    const AssetNode slots = root.At("slots");
    // The file's list replaces the default levels instead of adding to them, so they go first.
    c.slotUnlockStages.clear();
    for (const AssetNode& s : slots.Items()) c.slotUnlockStages.push_back(s.IntInRange(0, 1000000));
    if (c.slotUnlockStages.empty()) slots.Fail("at least one slot");
  }
  if (root.Has("offers")) {
    const AssetNode o = root.At("offers");
    // Once "offers" is present all five members are required; a partial block is not filled up
    // from the defaults.
    o.OnlyKeys({"currency", "buyAmount1", "buyPrice1", "buyAmount2", "buyPrice2"});
    c.buyCurrencyType = ParseCurrency(o.At("currency"));
    c.buyAmount1 = o.At("buyAmount1").IntInRange(1, 1000);
    c.buyPrice1 = ParsePrice(o.At("buyPrice1"));
    c.buyAmount2 = o.At("buyAmount2").IntInRange(1, 1000);
    c.buyPrice2 = ParsePrice(o.At("buyPrice2"));
  }
  if (root.Has("randomRange")) c.randomRange = root.At("randomRange").FloatInRange(0, 1);
  if (root.Has("maxBoughtCardPosition")) c.maxBoughtCardPosition = root.At("maxBoughtCardPosition").FloatInRange(0, 1);
  return c;
}
