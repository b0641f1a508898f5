#pragma once
// A collectable card: rarity, the stats it carries (damage, defence and effect grow with its level), a
// duration and a cool-down, an icon, a name and a description. The player levels a card up by collecting
// copies of it; when it holds as many as its next level needs, the copies can be spent on that level.
//
// The catalogue's own records are the player's collection at run time: the collection, its card views, the
// equip slots and the details panel all hold the same records (CardRef), so a change made through any of
// them is seen by all. Level and copy count are not catalogue data; they come from the save file.
#include "game/cards/CardIcon.h"
#include "game/cards/CardRarity.h"
#include "game/cards/CardStatType.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Korvel::Cards {

class Card {
 public:
  // One card's saved progress, an element of the saved card-level list: {"id":4,"count":2,"level":1}.
  struct SaveUnit {
    int32_t id = 0;
    int32_t count = 0;
    int32_t level = 0;

    SaveUnit() = default;
    SaveUnit(int32_t id_, int32_t count_, int32_t level_) : id(id_), count(count_), level(level_) {}
    // (count, level).
    std::pair<int32_t, int32_t> Deconstruct() const { return {count, level}; }
    friend bool operator==(const SaveUnit&, const SaveUnit&) = default;
  };

  Card() = default;
  // Copies every field except IsEquipped, which starts false.
  Card(const Card& card);
  Card& operator=(const Card& card);
  Card(Card&&) = default;
  Card& operator=(Card&&) = default;
  // ID, rarity, stat type, name, description, icon, level and copy count from `card`; the stats given.
  Card(const Card& card, std::vector<float> damage, std::vector<float> defence, std::vector<float> effect,
       float duration, float coolDown);
  // A new card at ID 0, level 0, no copies.
  Card(std::string name, std::string description, CardRarity rarity, CardStatType statType,
       std::vector<float> damage, std::vector<float> defence, std::vector<float> effect, float duration,
       float coolDown, CardIcon icon);

  std::shared_ptr<Card> Clone() const { return std::make_shared<Card>(*this); }

  int32_t ID() const { return _id; }
  CardRarity Rarity() const { return _rarity; }
  CardStatType StatType() const { return _statType; }
  const std::string& Name() const { return _name; }
  const std::string& Description() const { return _description; }
  // The value at the current level; a level past the array's end keeps the last entry, an empty array 0.
  float Damage() const { return AtLevel(_damage); }
  float Defence() const { return AtLevel(_defence); }
  float Effect() const { return AtLevel(_effect); }
  float Duration() const { return _duration; }
  float CoolDown() const { return _coolDown; }
  const CardIcon& Icon() const { return _icon; }
  int32_t Level() const { return _level; }
  int32_t CardCount() const { return _cardCount; }
  // Never received: level 0 and no copies.
  bool IsLocked() const { return _level == 0 && _cardCount == 0; }
  // Holds the copies its next level needs (never when no next level is defined).
  bool IsReadyToUpgrade() const;

  void AddCard(int32_t amount);
  // Spends the copies of one level; copies beyond them carry over. Nothing when maxed out or short.
  void LevelUp();
  SaveUnit GetSaveUnit() const { return {_id, _cardCount, _level}; }
  // Level and copies from `savedValue` (its id is not consulted), or 0 and 0 without one.
  void Load(const std::optional<SaveUnit>& savedValue);

  // The catalogue sets the ID from the card's place (a card's ID is always its index).
  void SetID(int32_t id) { _id = id; }

  // Equal when the IDs are equal; records are never compared by identity.
  friend bool operator==(const Card& a, const Card& b) { return a._id == b._id; }

  bool IsEquipped = false;  // set and cleared only by the equip slots; never saved

 private:
  float AtLevel(const std::vector<float>& values) const;

  int32_t _id = 0;
  CardRarity _rarity = CardRarity::Common;
  CardStatType _statType = CardStatType::None;
  std::string _name;
  std::string _description;
  std::vector<float> _damage;
  std::vector<float> _defence;
  std::vector<float> _effect;
  float _duration = 0;
  float _coolDown = 0;
  CardIcon _icon;
  int32_t _level = 0;
  int32_t _cardCount = 0;
};

// A shared card record, or none. Two references are equal when both are empty, or both hold cards with the
// same ID.
class CardRef {
 public:
  CardRef() = default;
  CardRef(std::nullptr_t) {}
  CardRef(std::shared_ptr<Card> card) : card_(std::move(card)) {}

  Card* get() const { return card_.get(); }
  Card* operator->() const { return card_.get(); }
  Card& operator*() const { return *card_; }
  explicit operator bool() const { return card_ != nullptr; }
  const std::shared_ptr<Card>& shared() const { return card_; }

  friend bool operator==(const CardRef& a, const CardRef& b) {
    if (!a.card_ || !b.card_) return !a.card_ && !b.card_;
    return *a.card_ == *b.card_;
  }
  friend bool operator==(const CardRef& a, std::nullptr_t) { return !a.card_; }

 private:
  std::shared_ptr<Card> card_;
};

void to_json(nlohmann::ordered_json& j, const Card::SaveUnit& unit);
void from_json(const nlohmann::ordered_json& j, Card::SaveUnit& unit);
// The text to_json would dump, written at `at` without building it (the collection saves 100 of these at a
// time); returns its end.
char* WriteJsonText(char* at, const Card::SaveUnit& unit);

}  // namespace Korvel::Cards
