// The card screen's tunables (cardScreen.json) fed with fuzzed file text, against the three stats the game
// ships. Tunables it accepts give every row a stat, the card buying its message and the enemy hit points.
#include "AssetFuzz.h"

#include "game/scenes/CardScreenConfig.h"

#include <cmath>
#include <cstdlib>

namespace {

void Require(bool holds) {
  if (!holds) std::abort();
}

Korvel::Stats::StatsDB ShippedStats() {
  using Korvel::Stats::Stat;
  using Korvel::Stats::StatTypes;
  Korvel::Stats::StatsDB db;
  db.stats.emplace_back("Attack", "Strikes hit harder", "hand", 10, 1.f, 3.f, StatTypes::Attack);
  db.stats.emplace_back("Defence", "Blows hurt less", "shield", 10, 0.f, 0.5f, StatTypes::Defence);
  db.stats.emplace_back("Income", "Fights pay more", "coin", 10, 1.f, 2.f, StatTypes::Income);
  return db;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const Korvel::Stats::StatsDB stats = ShippedStats();
  const auto config = FuzzAssetText<CardScreenConfig>(data, size, "cardScreen.json",
                                                      [](const AssetNode& root) { return CardScreenConfig::Read(root, stats); });
  if (!config) return 0;
  Require(!config->statRows.empty() && config->infos.size() >= 2);
  for (const auto& row : config->statRows) {
    Require(stats.GetStat(row.statType) != nullptr);
    Require(std::isfinite(row.price) && row.price >= 0 && std::isfinite(row.offset) && row.offset >= 0);
    Require(std::isfinite(row.UITextMultiplier));
  }
  Require(std::isfinite(config->enemyMaxHp) && config->enemyMaxHp > 0);
  Require(std::isfinite(config->playerBaseDamage) && config->playerBaseDamage >= 0);
  return 0;
}
