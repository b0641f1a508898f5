/*
 * Checks the loaders of stats.json and cardScreen.json, which run in that order. LoadStatsDB gives
 * a database, and CardScreenConfig::Load takes it along with its own file, so a row can be refused
 * when its stat is not there. One test reads the shipped files. The other writes small bad ones
 * and looks for the file and the field in the AssetError.
 */
#include "game/scenes/AssetFile.h"
#include "game/scenes/CardScreenConfig.h"
#include "game/scenes/StatsConfig.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

namespace fs = std::filesystem;
using Korvel::Stats::StatTypes;

namespace {

fs::path AssetsDir() {
  const char* env = std::getenv("FISTLINE_ASSETS");
  // Unset and empty are treated alike, and both fall back to a folder relative to the working
  // directory.
  return env && *env ? fs::path(env) : fs::path("assets");
}

TEST(StatsConfig, TheGamesFilesHoldTheThreeStatsAndARowForEach) {
  const auto db = LoadStatsDB(AssetsDir() / "data" / "stats.json");
  const CardScreenConfig screen = CardScreenConfig::Load(AssetsDir() / "data" / "cardScreen.json", *db);
  for (StatTypes t : {StatTypes::Attack, StatTypes::Defence, StatTypes::Income}) {
    const Korvel::Stats::Stat* stat = db->GetStat(t);
    // Stops before the lines below, which dereference stat.
    ASSERT_NE(stat, nullptr) << ToString(t);
    EXPECT_GE(stat->MaxLevel(), 1);
    EXPECT_FALSE(stat->Name().empty());
  }
  ASSERT_EQ(screen.statRows.size(), 3u);
  // The order of the rows matters as well as their number: Attack has to come first.
  EXPECT_EQ(screen.statRows[0].statType, StatTypes::Attack);
  EXPECT_GE(screen.infos.size(), 2u);
}

class StatsFiles : public testing::Test {
 protected:
  // The file keeps the name it is given, because the cases look for that name in the message. A
  // later call with the same name overwrites it.
  fs::path Write(const std::string& name, const std::string& text) {
    // One folder per test: ctest runs the cases of this file side by side.
    const fs::path dir = fs::path(testing::TempDir()) /
                         ("fistline-stats-" + std::to_string(::getpid()) + "-" +
                          testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir);
    std::ofstream(dir / name) << text;
    return dir / name;
  }
};

TEST_F(StatsFiles, ABadFileIsRefusedNamingTheFileAndTheField) {
  // A complete stat on its own, so listing it twice is refused for the repeated type.
  const std::string attack =
      R"({"statType": "Attack", "baseValue": 1, "ceilValue": 2, "maxLevel": 10, "name": "A", "description": "d", "icon": "i"})";
  const std::string row = R"({"statType": "Attack", "price": 10, "offset": 5, "prefix": "", "suffix": ""})";
  const std::string infos = R"("infos": [{"label": "a", "description": "b"}, {"label": "c", "description": "d"}])";
  // Puts the rows into an otherwise filled-in screen, so a refusal has to come from the rows.
  auto screen = [&](const std::string& rows) {
    return R"({"statCurrency": "Coins", "statRows": [)" + rows + "], " + infos +
           R"(, "enemyMaxHp": 10, "playerBaseDamage": 2})";
  };
  struct Case {
    std::string stats;   // stats.json
    std::string screen;  // cardScreen.json; empty: only stats.json is read
    std::string file, expected;
  };
  // Income is a known type, but these stats hold only Attack, so its row is refused for having no
  // stat. With the price of -1 the first row is good, so the message must give index 1. The Gold
  // screen has no infos, so statCurrency must be refused before those are asked for.
  const Case cases[] = {
      {R"({"stats": []})", "", "stats.json", "stats"},
      {R"({"stats": [{"statType": "Attack"}]})", "", "stats.json", "stats[0].baseValue"},
      {R"({"stats": [{"statType": "Luck", "baseValue": 1}]})", "", "stats.json", "stats[0].statType"},
      {R"({"stats": [)" + attack + "," + attack + "]}", "", "stats.json", "each type once"},
      {R"({"stats": [{"statType": "Attack", "baseValue": "1", "ceilValue": 2, "maxLevel": 10, "name": "A", "description": "d", "icon": "i"}]})",
       "", "stats.json", "stats[0].baseValue"},
      {R"({"stats": [{"statType": "Attack", "baseValue": 1, "ceilValue": 2, "maxLevel": 0, "name": "A", "description": "d", "icon": "i"}]})",
       "", "stats.json", "stats[0].maxLevel"},
      {R"({"stats": [)" + attack + "]}", screen(R"({"statType": "Income", "price": 10, "offset": 5, "prefix": "", "suffix": ""})"),
       "cardScreen.json", "statRows[0].statType"},
      {R"({"stats": [)" + attack + "]}", screen(R"({"statType": "Attack", "offset": 5, "prefix": "", "suffix": ""})"),
       "cardScreen.json", "statRows[0].price"},
      {R"({"stats": [)" + attack + "]}", screen(row + R"(, {"statType": "Attack", "price": -1, "offset": 5, "prefix": "", "suffix": ""})"),
       "cardScreen.json", "statRows[1].price"},
      {R"({"stats": [)" + attack + "]}", R"({"statCurrency": "Gold", "statRows": [)" + row + "]}", "cardScreen.json",
       "statCurrency"},
  };
  for (const Case& c : cases) {
    const fs::path stats = Write("stats.json", c.stats);
    try {
      // Both loaders run inside the one try, and c.file tells which of them must have refused.
      const auto db = LoadStatsDB(stats);
      if (c.screen.empty()) {
        ADD_FAILURE() << "loaded: " << c.stats;
        continue;
      }
      // The stats of a screen case have to load first; a refusal there would name stats.json and
      // fail the file check below.
      CardScreenConfig::Load(Write("cardScreen.json", c.screen), *db);
      ADD_FAILURE() << "loaded: " << c.screen;
    } catch (const AssetError& e) {
      EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.file), std::string::npos) << e.what();
    }
  }
}

}  // namespace
