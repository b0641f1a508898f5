/*
 * Reads the stat file into a new StatsDB, one record per stat type in file order. LoadStatsDB
 * parses the file and passes the root to ReadStatsDB, which checks each record before adding it
 * and numbers it by its place in the list.
 */
#include "game/scenes/StatsConfig.h"

#include "game/scenes/AssetFile.h"

using Korvel::Stats::Stat;
using Korvel::Stats::StatTypes;

// Compares with the text ToString gives, so the match is exact and "attack" fails. A new stat type
// must be added to this list and to the message.
Korvel::Stats::StatTypes ParseStatType(const AssetNode& node) {
  const std::string name = node.String();
  for (StatTypes t : {StatTypes::Attack, StatTypes::Defence, StatTypes::Income})
    if (Korvel::Stats::ToString(t) == name) return t;
  node.Fail("one of \"Attack\", \"Defence\", \"Income\"");
}

std::shared_ptr<Korvel::Stats::StatsDB> LoadStatsDB(const std::filesystem::path& file) {
  const nlohmann::json json = AssetNode::Load(file);
  return ReadStatsDB(AssetNode(json, file.string(), ""));
}

std::shared_ptr<Korvel::Stats::StatsDB> ReadStatsDB(const AssetNode& root) {
  root.OnlyKeys({"stats"});
  auto db = std::make_shared<Korvel::Stats::StatsDB>();
  const AssetNode stats = root.At("stats");
  if (!stats.json().is_array() || stats.size() == 0) stats.Fail("a non-empty array of stats");
  for (const AssetNode& s : stats.Items()) {
    s.OnlyKeys({"statType", "baseValue", "ceilValue", "maxLevel", "name", "description", "icon"});
    const StatTypes type = ParseStatType(s.At("statType"));
    // Looks among the records added so far, so the second record of a type is the one reported.
    if (db->GetStat(type)) s.At("statType").Fail("a stat type not listed before (each type once)");
    const float base = s.At("baseValue").FloatInRange(-1e6f, 1e6f);
    // Not compared with the base value, so an effect may also fall as the level rises, from 10 to
    // 2 for example.
    const float ceil = s.At("ceilValue").FloatInRange(-1e6f, 1e6f);
    const int maxLevel = s.At("maxLevel").IntInRange(1, 1000000);
    std::string name = s.At("name").String();
    std::string description = s.At("description").String();
    std::string icon = s.At("icon").String();
    // The name and description may be empty, the icon may not.
    if (icon.empty()) s.At("icon").Fail("a sprite id");
    Stat& stat = db->stats.emplace_back(std::move(name), std::move(description), std::move(icon), maxLevel, base,
                                        ceil, type);
    // The index is the size after adding minus one, so the first record gets 0. Removing or
    // reordering records later would break this match.
    stat.Assign(static_cast<int32_t>(db->stats.size() - 1));
  }
  return db;
}
