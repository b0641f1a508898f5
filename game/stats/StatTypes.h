#pragma once
// The upgradable stats. A stat's name forms the key "Stat_<name>" of its saved level, so neither a name nor a
// value may ever change.
#include <cstdint>
#include <string>

namespace Korvel::Stats {

enum class StatTypes : int32_t { Attack = 0, Defence = 1, Income = 2 };

// The declared name ("Attack", "Defence", "Income"); a value outside the list gives its decimal number.
inline std::string ToString(StatTypes type) {
  switch (type) {
    case StatTypes::Attack: return "Attack";
    case StatTypes::Defence: return "Defence";
    case StatTypes::Income: return "Income";
  }
  return std::to_string(static_cast<int32_t>(type));
}

}  // namespace Korvel::Stats
