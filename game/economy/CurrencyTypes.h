#pragma once
// The game's currencies. Their names are part of the save file: they form the keys "Currency_<name>" and
// "<name>RewardIndex", so neither a name nor a value may ever change.
#include <cstdint>
#include <string>

enum class CurrencyTypes : int32_t { Coins = 0, Gem = 1, Diamond = 2, Cubes = 3 };

// The declared name ("Coins", "Gem", "Diamond", "Cubes"); a value outside the list gives its decimal number,
// so it still forms a key of its own instead of colliding with another currency's.
inline std::string ToString(CurrencyTypes type) {
  switch (type) {
    case CurrencyTypes::Coins: return "Coins";
    case CurrencyTypes::Gem: return "Gem";
    case CurrencyTypes::Diamond: return "Diamond";
    case CurrencyTypes::Cubes: return "Cubes";
  }
  return std::to_string(static_cast<int32_t>(type));
}
