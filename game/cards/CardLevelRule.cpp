// The two rules of a card that ask the collection how many copies a level needs. They live apart from the
// record so that the catalogue's reader links without the collection and the scene it stands in.
#include "game/cards/Card.h"
#include "game/cards/CardsHandler.h"

namespace Korvel::Cards {

bool Card::IsReadyToUpgrade() const {
  CardsHandler* handler = CardsHandler::GetInstance();
  const int32_t needed = handler ? handler->GetNeededCard(*this) : 0;
  return needed != 0 && _cardCount >= needed;
}

void Card::LevelUp() {
  CardsHandler* handler = CardsHandler::GetInstance();
  if (!handler || handler->IsCardMaxedOut(*this)) return;
  const int32_t needed = handler->GetNeededCard(*this);
  if (needed == 0) return;
  if (_cardCount < needed) return;
  _cardCount -= needed;
  _level += 1;
}

}  // namespace Korvel::Cards
