/*
 * Copies card records, looks up their level-dependent stats and converts their progress to and
 * from its saved form. The stat tables are indexed by the current level at each call, so Load
 * needs no recalculation afterwards. to_json and WriteJsonText must produce the same text, members
 * in the same order, and from_json reads those members back by name.
 */
#include "game/cards/Card.h"

#include "game/helpers/JsonElements.h"
#include "game/helpers/JsonText.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <limits>

namespace Korvel::Cards {

// The constructor delegated to does not initialise IsEquipped from `card`, so a copy starts
// unequipped.
Card::Card(const Card& card)
    : Card(card, card._damage, card._defence, card._effect, card._duration, card._coolDown) {}

// The temporary selects the defaulted move assignment; assigning `card` directly would call this
// operator again without end.
Card& Card::operator=(const Card& card) {
  // A record keeps its own equip state: only the equip slots set it.
  const bool equipped = IsEquipped;
  *this = Card(card);
  IsEquipped = equipped;
  return *this;
}

Card::Card(const Card& card, std::vector<float> damage, std::vector<float> defence, std::vector<float> effect,
           float duration, float coolDown)
    : _id(card._id),
      _rarity(card._rarity),
      _statType(card._statType),
      _name(card._name),
      _description(card._description),
      _damage(std::move(damage)),
      _defence(std::move(defence)),
      _effect(std::move(effect)),
      _duration(duration),
      _coolDown(coolDown),
      _icon(card._icon),
      _level(card._level),
      _cardCount(card._cardCount) {}

Card::Card(std::string name, std::string description, CardRarity rarity, CardStatType statType,
           std::vector<float> damage, std::vector<float> defence, std::vector<float> effect, float duration,
           float coolDown, CardIcon icon)
    : _rarity(rarity),
      _statType(statType),
      _name(std::move(name)),
      _description(std::move(description)),
      _damage(std::move(damage)),
      _defence(std::move(defence)),
      _effect(std::move(effect)),
      _duration(duration),
      _coolDown(coolDown),
      _icon(std::move(icon)) {}

float Card::AtLevel(const std::vector<float>& values) const {
  // Without this return the last index would be -1, below the clamp's lower bound. With three
  // values, level 7 reads index 2.
  if (values.empty()) return 0;
  const int32_t last = static_cast<int32_t>(values.size()) - 1;
  return values[static_cast<size_t>(std::clamp(_level, 0, last))];
}

void Card::AddCard(int32_t amount) {
  // A count that would wrap around stops at the end of its range instead of turning negative.
  const int64_t sum = static_cast<int64_t>(_cardCount) + amount;
  // At 2147483647 copies, adding 1 leaves 2147483647.
  _cardCount = static_cast<int32_t>(std::clamp<int64_t>(sum, std::numeric_limits<int32_t>::min(),
                                                        std::numeric_limits<int32_t>::max()));
}

void Card::Load(const std::optional<SaveUnit>& savedValue) {
  // A damaged save's negative level or count reads as none rather than indexing before the tables.
  _level = savedValue ? std::max(savedValue->level, 0) : 0;
  _cardCount = savedValue ? std::max(savedValue->count, 0) : 0;
}

void to_json(nlohmann::ordered_json& j, const Card::SaveUnit& unit) {
  j = nlohmann::ordered_json::object();
  j["id"] = unit.id;
  j["count"] = unit.count;
  j["level"] = unit.level;
}

namespace {

// Copies a literal without its terminating zero.
template <size_t N>
char* Put(char* at, const char (&literal)[N]) {
  std::memcpy(at, literal, N - 1);
  return at + N - 1;
}

}  // namespace

// No terminating zero is written; only the returned pointer tells where the text ends.
char* WriteJsonText(char* at, const Card::SaveUnit& unit) {
  at = Put(at, "{\"id\":");
  at = Helpers::WriteJsonText(at, unit.id);
  at = Put(at, ",\"count\":");
  at = Helpers::WriteJsonText(at, unit.count);
  at = Put(at, ",\"level\":");
  at = Helpers::WriteJsonText(at, unit.level);
  *at++ = '}';
  return at;
}
// The keys and punctuation take 6, 9, 9 and 1 characters, and each number at most 11, as in
// -2147483648: 58 in all. Renaming or adding a member changes the sum.
static_assert(6 + 9 + 9 + 1 + 3 * 11 <= Helpers::kJsonTextRoom, "a record's longest text fits its room");

void from_json(const nlohmann::ordered_json& j, Card::SaveUnit& unit) {
  unit.id = Helpers::JsonMemberToInteger<int32_t>(j, "id");
  unit.count = Helpers::JsonMemberToInteger<int32_t>(j, "count");
  unit.level = Helpers::JsonMemberToInteger<int32_t>(j, "level");
}

}  // namespace Korvel::Cards
