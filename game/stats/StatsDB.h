#pragma once
// The designer's stat asset: one record per stat type.
#include "game/stats/Stat.h"

#include <vector>

namespace Korvel::Stats {

class StatsDB {
 public:
  std::vector<Stat> stats;

  // The first stat of that type, or null.
  Stat* GetStat(StatTypes statType);
  const Stat* GetStat(StatTypes statType) const;
};

}  // namespace Korvel::Stats
