/*
 * Finds a stat by scanning the records; the pointer returned leads into the vector, so adding or
 * removing records can invalidate it.
 */
#include "game/stats/StatsDB.h"

namespace Korvel::Stats {

Stat* StatsDB::GetStat(StatTypes statType) {
  for (Stat& stat : stats)
    if (stat.statType == statType) return &stat;
  return nullptr;
}

const Stat* StatsDB::GetStat(StatTypes statType) const {
  for (const Stat& stat : stats)
    if (stat.statType == statType) return &stat;
  return nullptr;
}

}  // namespace Korvel::Stats
