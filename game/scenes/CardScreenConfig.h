#pragma once
// The card screen's tunables (assets/data/cardScreen.json): the stat rows with their prices, price steps,
// texts and display multipliers, the currency the rows sell for, the info panel's messages, and the
// training enemy's hit points and the player's base damage.
#include "game/economy/CurrencyTypes.h"
#include "game/stats/StatsDB.h"

#include <filesystem>
#include <string>
#include <vector>

class AssetNode;

struct CardScreenConfig {
  struct StatRow {
    Korvel::Stats::StatTypes statType = Korvel::Stats::StatTypes::Attack;
    float price = 0;
    float offset = 0;
    std::string prefix;
    std::string suffix;
    float UITextMultiplier = 1;
    bool isUsingUnitText = false;
  };
  struct Info {
    std::string label;
    std::string description;
  };

  CurrencyTypes statCurrency = CurrencyTypes::Coins;
  std::vector<StatRow> statRows;
  std::vector<Info> infos;
  float enemyMaxHp = 10;
  float playerBaseDamage = 1;

  // Every row's stat type must be in `stats`. Throws AssetError naming the file and field.
  static CardScreenConfig Load(const std::filesystem::path& file, const Korvel::Stats::StatsDB& stats);
  static CardScreenConfig Read(const AssetNode& root, const Korvel::Stats::StatsDB& stats);  // already parsed
};
