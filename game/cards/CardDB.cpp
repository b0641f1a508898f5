/*
 * Reads and replaces catalogue records by checked index, and clones a catalogue record by record.
 */
#include "game/cards/CardDB.h"

namespace Korvel::Cards {

CardRef CardDB::GetCard(int32_t id) const {
  if (id < 0 || id >= CardCount()) return nullptr;
  return cards[static_cast<size_t>(id)];
}

void CardDB::SetCard(int32_t id, CardRef card) {
  if (id < 0 || id >= CardCount()) return;
  cards[static_cast<size_t>(id)] = std::move(card);
}

std::shared_ptr<CardDB> CardDB::Clone() const {
  auto copy = std::make_shared<CardDB>();
  copy->_name = _name;
  copy->cards.reserve(cards.size());
  // An empty place is copied as null, so every later card keeps the index that serves as its ID.
  for (const CardRef& card : cards) copy->cards.emplace_back(card ? card->Clone() : nullptr);
  return copy;
}

}  // namespace Korvel::Cards
