/*
 * Credits the fixed amount through the current CurrenciesHandler, or does nothing when there is
 * none.
 */
#include "game/economy/CurrencyAdder.h"

#include "game/economy/CurrenciesHandler.h"

void CurrencyAdder::AddCurrency() {
  if (CurrenciesHandler* handler = CurrenciesHandler::GetInstance())
    handler->UpdateCurrency(kAmount, currencyType, false, false);
}
