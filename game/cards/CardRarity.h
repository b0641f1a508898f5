#pragma once
// How rare a card is. The value indexes every per-rarity list (needed-card rows, rarity backgrounds and
// markers), and the catalogue lists its cards commonest first, so neither names nor values may change.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Korvel::Cards {

enum class CardRarity : int32_t { Common = 0, Uncommon = 1, Rare = 2, Epic = 3, Legendary = 4 };

inline constexpr int kCardRarityCount = 5;

inline std::string ToString(CardRarity rarity) {
  switch (rarity) {
    case CardRarity::Common: return "Common";
    case CardRarity::Uncommon: return "Uncommon";
    case CardRarity::Rare: return "Rare";
    case CardRarity::Epic: return "Epic";
    case CardRarity::Legendary: return "Legendary";
  }
  return std::to_string(static_cast<int32_t>(rarity));
}

// The rarity of a declared name; nothing for any other text.
inline std::optional<CardRarity> CardRarityFromName(std::string_view name) {
  for (int i = 0; i < kCardRarityCount; ++i)
    if (ToString(static_cast<CardRarity>(i)) == name) return static_cast<CardRarity>(i);
  return std::nullopt;
}

}  // namespace Korvel::Cards
