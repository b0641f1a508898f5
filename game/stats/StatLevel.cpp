// A stat's saved level. Apart from the record, so that the stat asset's reader links without the store.
#include "game/economy/SaveLoadManager.h"
#include "game/stats/Stat.h"

#include <algorithm>

namespace Korvel::Stats {

void Stat::Load() {
  level = std::max(0, SaveLoadManager::GetStat(ToString(statType)));
  effectMagnitude = EffectAt(level);
}

void Stat::Save() const { SaveLoadManager::SetStat(ToString(statType), level); }

void Stat::Upgrade() {
  level += 1;
  effectMagnitude = EffectAt(level);
  Save();
}

}  // namespace Korvel::Stats
