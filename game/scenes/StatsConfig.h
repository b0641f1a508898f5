#pragma once
// The stat asset (assets/data/stats.json): one record per stat type with its base and ceiling effect,
// maximum level, name, description and icon.
#include "game/stats/StatsDB.h"

#include <filesystem>
#include <memory>

class AssetNode;

// Throws AssetError naming the file and field.
std::shared_ptr<Korvel::Stats::StatsDB> LoadStatsDB(const std::filesystem::path& file);
std::shared_ptr<Korvel::Stats::StatsDB> ReadStatsDB(const AssetNode& root);  // the file already parsed

// "Attack", "Defence" or "Income"; anything else fails naming the field.
Korvel::Stats::StatTypes ParseStatType(const AssetNode& node);
