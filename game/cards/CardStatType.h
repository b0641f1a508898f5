#pragma once
// The stats a card carries, as a set of flags. `count` has no value of its own on a card.
#include <cstdint>
#include <optional>
#include <string_view>

namespace Korvel::Cards {

enum class CardStatType : int32_t {
  None = 0,
  damage = 1,
  defence = 2,
  duration = 4,
  coolDown = 8,
  effect = 16,
  count = 32,
};

constexpr CardStatType operator|(CardStatType a, CardStatType b) {
  return static_cast<CardStatType>(static_cast<int32_t>(a) | static_cast<int32_t>(b));
}
constexpr CardStatType operator&(CardStatType a, CardStatType b) {
  return static_cast<CardStatType>(static_cast<int32_t>(a) & static_cast<int32_t>(b));
}
constexpr CardStatType operator~(CardStatType a) { return static_cast<CardStatType>(~static_cast<int32_t>(a)); }

// Every flag of `flags` is in `set`.
constexpr bool HasAll(CardStatType set, CardStatType flags) { return (flags & ~set) == CardStatType::None; }

// The flag of a declared name ("damage" … "count"); nothing for any other text.
inline std::optional<CardStatType> CardStatFlagFromName(std::string_view name) {
  struct Named {
    std::string_view name;
    CardStatType flag;
  };
  for (const Named& n : {Named{"damage", CardStatType::damage}, Named{"defence", CardStatType::defence},
                         Named{"duration", CardStatType::duration}, Named{"coolDown", CardStatType::coolDown},
                         Named{"effect", CardStatType::effect}, Named{"count", CardStatType::count}})
    if (n.name == name) return n.flag;
  return std::nullopt;
}

}  // namespace Korvel::Cards
