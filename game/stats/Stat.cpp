#include "game/stats/Stat.h"

#include <algorithm>
#include <utility>

namespace Korvel::Stats {

Stat::Stat(std::string name_, std::string description_, std::string icon_, int32_t maxLevel_, float baseValue_,
           float ceilValue_, StatTypes statType_)
    : statType(statType_),
      baseValue(baseValue_),
      ceilValue(ceilValue_),
      maxLevel(maxLevel_),
      name(std::move(name_)),
      description(std::move(description_)),
      icon(std::move(icon_)) {
  effectMagnitude = EffectAt(level);
}

float Stat::EffectAt(int32_t n) const {
  // The asset guarantees maxLevel >= 1; a record made by hand without one sits at its ceiling.
  const float t = maxLevel > 0 ? std::clamp(static_cast<float>(n) / static_cast<float>(maxLevel), 0.f, 1.f) : 1.f;
  return baseValue + (ceilValue - baseValue) * t;
}

void Stat::GetEffectValues(float& from, float& to) const {
  from = EffectAt(level);
  to = EffectAt(level + 1);
}

}  // namespace Korvel::Stats
