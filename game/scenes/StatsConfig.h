#pragma once
// The stat asset (assets/data/stats.json): one record per stat type with its base and ceiling effect,
// maximum level, name, description and icon.
#include "game/stats/StatsDB.h"

#include <filesystem>
#include <memory>

// Throws AssetError naming the file and field.
std::shared_ptr<Korvel::Stats::StatsDB> LoadStatsDB(const std::filesystem::path& file);

// "Attack", "Defence" or "Income"; anything else fails naming the field.
class AssetNode;
Korvel::Stats::StatTypes ParseStatType(const AssetNode& node);
