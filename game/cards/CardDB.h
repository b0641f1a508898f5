#pragma once
// The catalogue of every card of the game, filled by the designer (assets/data/cards.json). The card at
// index k has ID k; the collection relies on it to find a card's view and to restore saved levels by place.
// `_name` is the prefix of all of the collection's saved keys.
#include "game/cards/Card.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Korvel::Cards {

class CardDB {
 public:
  std::vector<CardRef> cards;
  std::string _name;

  const std::string& Name() const { return _name; }
  int32_t CardCount() const { return static_cast<int32_t>(cards.size()); }
  // Null when `id` is outside 0 … CardCount − 1.
  CardRef GetCard(int32_t id) const;
  // Replaces the card at `id` when it is a valid index; otherwise nothing.
  void SetCard(int32_t id, CardRef card);

  // A catalogue of fresh copies of every record, for a scene of its own: records are the player's
  // collection at run time, so two scenes must never share them.
  std::shared_ptr<CardDB> Clone() const;
};

}  // namespace Korvel::Cards
