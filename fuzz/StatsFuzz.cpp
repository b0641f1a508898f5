// The stat asset's loader (stats.json) fed with fuzzed file text. Stats it accepts are one per type, each
// with a level range and an effect that stays a number at every level.
#include "AssetFuzz.h"

#include "game/scenes/StatsConfig.h"

#include <cmath>
#include <cstdlib>

namespace {

void Require(bool holds) {
  if (!holds) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto db = FuzzAssetText<std::shared_ptr<Korvel::Stats::StatsDB>>(data, size, "stats.json",
                                                                         [](const AssetNode& root) { return ReadStatsDB(root); });
  if (!db) return 0;
  const auto& stats = (*db)->stats;
  Require(!stats.empty());
  for (const auto& stat : stats) {
    Require((*db)->GetStat(stat.statType) == &stat);  // each type once
    Require(stat.maxLevel >= 1 && !stat.icon.empty());
    for (int32_t level : {0, 1, stat.maxLevel, stat.maxLevel + 1}) Require(std::isfinite(stat.EffectAt(level)));
  }
  return 0;
}
