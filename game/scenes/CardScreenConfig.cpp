/*
 * Reads the card screen's settings from JSON and checks them field by field. Load parses the file
 * and passes the root node to Read, which can also be called directly on a document that is
 * already parsed. Read fills a fresh config from top to bottom, so a bad field stops it before any
 * config reaches the caller. The stats database must be loaded first, because rows are checked
 * against it.
 */
#include "game/scenes/CardScreenConfig.h"

#include "game/scenes/AssetFile.h"
#include "game/scenes/CurrencyConfig.h"
#include "game/scenes/StatsConfig.h"

CardScreenConfig CardScreenConfig::Load(const std::filesystem::path& file, const Korvel::Stats::StatsDB& stats) {
  const nlohmann::json json = AssetNode::Load(file);
  return Read(AssetNode(json, file.string(), ""), stats);
}

CardScreenConfig CardScreenConfig::Read(const AssetNode& root, const Korvel::Stats::StatsDB& stats) {
  // These are the keys read below, so a new setting must be added to this list as well as to the
  // code that reads it.
  root.OnlyKeys({"statCurrency", "statRows", "infos", "enemyMaxHp", "playerBaseDamage"});
  CardScreenConfig c;
  c.statCurrency = ParseCurrencyType(root.At("statCurrency"));
  const AssetNode rows = root.At("statRows");
  if (!rows.json().is_array() || rows.size() == 0) rows.Fail("a non-empty array of stat rows");
  for (const AssetNode& r : rows.Items()) {
    r.OnlyKeys({"statType", "price", "offset", "prefix", "suffix", "UITextMultiplier", "isUsingUnitText"});
    StatRow row;
    row.statType = ParseStatType(r.At("statType"));
    // Parsing only proves that the name is a known stat type; this second check proves that the
    // loaded database has an entry for it.
    if (!stats.GetStat(row.statType))
      r.At("statType").Fail("a stat type that stats.json lists");
    row.price = r.At("price").FloatInRange(0.f, 1e12f);
    row.offset = r.At("offset").FloatInRange(0.f, 1e12f);
    row.prefix = r.At("prefix").String();
    row.suffix = r.At("suffix").String();
    // The multiplier and the unit flag may be left out of a row; the other five fields are
    // required.
    row.UITextMultiplier = r.Float("UITextMultiplier", 1.f);
    row.isUsingUnitText = r.Bool("isUsingUnitText", false);
    c.statRows.push_back(std::move(row));
  }
  const AssetNode infos = root.At("infos");
  // The card buying shows message 1 when the bought-card level rises.
  if (!infos.json().is_array() || infos.size() < 2) infos.Fail("an array of at least two messages");
  for (const AssetNode& i : infos.Items()) {
    i.OnlyKeys({"label", "description"});
    c.infos.push_back({i.At("label").String(), i.At("description").String()});
  }
  // The lower bound sits just above 0 so that the enemy has hit points to lose, while base damage
  // may start from 0.
  c.enemyMaxHp = root.At("enemyMaxHp").FloatInRange(0.001f, 1e9f);
  c.playerBaseDamage = root.At("playerBaseDamage").FloatInRange(0.f, 1e9f);
  return c;
}
