#pragma once
// A control's hook for handing out currency: AddCurrency() credits 1000 of `currencyType`.
#include "engine/ComponentApi.h"
#include "game/economy/CurrencyTypes.h"

class CurrencyAdder : public engine::Component {
 public:
  static constexpr int64_t kAmount = 1000;

  CurrencyTypes currencyType = CurrencyTypes::Coins;

  void AddCurrency();
};
