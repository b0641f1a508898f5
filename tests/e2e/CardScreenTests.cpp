#include "Sandbox.h"

#include "engine/store/KeyValueStore.h"
#include "support/DevKeys.h"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using e2e::Sandbox;

namespace {

using Events = std::vector<std::pair<std::string, int>>;

// Coins from the development key, then the card screen: a stat bought by holding its button, the
// training enemy struck until it pays, and back to the level screen.
TEST(CardScreen, AHeldStatButtonBuysLevelsAndTheEnemyPaysDiamonds) {
  SKIP_WITHOUT_DEV_KEYS();  // Space gives the coins
  Sandbox box;
  const auto r = box.Run(
      "0.5 key Space\n0.6 key Space\n0.7 key Space\n"
      "1.0 press OpenCards\n"
      "2.0 hold BuyStatAttack 1.0\n"
      "4.0 press TrainingEnemy\n4.2 press TrainingEnemy\n4.4 press TrainingEnemy\n"
      "4.6 press TrainingEnemy\n4.8 press TrainingEnemy\n"
      "8.0 press CloseCards\n"
      "9.0 quit\n");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  engine::KeyValueStore store(box.save());
  // 300 coins buy the levels at 30, 40, 50, 60 and 70; the sixth (80) is out of reach, and the repeats stop.
  EXPECT_EQ(store.GetInt("Stat_Attack", -1), 5);
  EXPECT_EQ(store.GetString("Currency_Coins", ""), "50");
  // Each strike deals 2 x 2.0: the third takes the 10 hit points and pays 10 diamonds.
  EXPECT_EQ(store.GetString("Currency_Diamond", ""), "10");
  EXPECT_NE(r.output.find("\n4\n"), std::string::npos) << "each strike logs its damage: " << r.output;
  // The card screen never started a run nor took the level's place; back on the level screen it waits.
  EXPECT_EQ(store.GetInt("lastPlayedLevel", 1), 1);
  EXPECT_EQ(box.LevelEvents(), (Events{{"level_started", 1}})) << "coming back is not a new start";
}

// Twelve strikes at 2 damage defeat the enemy twice for 20 diamonds, which buy the five-card pack; with this
// seed its draws hold three copies of the commonest card, enough to level it up, and it is equipped into the
// one slot open at level 1. The reveal runs on real time, so the script leaves it room before closing it.
TEST(CardScreen, APackBoughtWithTheEnemysDiamondsLevelsUpAndEquipsACard) {
  Sandbox box("1");
  std::string script = "1.0 press OpenCards\n";
  for (int i = 0; i < 12; ++i) script += fmt::format("{:.1f} press TrainingEnemy\n", 2.0 + 0.2 * i);
  script +=
      "8.0 press BuyOffer1\n"
      "20.0 press CloseBoughtCardPanel\n"
      "22.0 press Card0\n22.7 press Enhance\n23.4 press Equip\n24.1 press Slot0\n"
      "26.0 press CloseCards\n27.0 quit\n";
  const auto r = box.Run(script);
  ASSERT_EQ(r.exitCode, 0) << r.output;
  engine::KeyValueStore store(box.save());
  EXPECT_EQ(store.GetString("Currency_Diamond", ""), "0") << "the pack cost the 20 diamonds the enemy paid";
  EXPECT_EQ(store.GetInt("FistCardsBoughtCardscount", -1), 5);
  const auto levels = nlohmann::json::parse(store.GetString("FistCardsCardLevels", "{}"));
  ASSERT_TRUE(levels.contains("list") && !levels["list"].empty()) << levels.dump();
  const auto& first = levels["list"][0];
  EXPECT_EQ(first["id"], 0);
  EXPECT_EQ(first["level"], 1) << "three copies, two spent on the level: " << levels.dump();
  EXPECT_EQ(first["count"], 1) << levels.dump();
  EXPECT_EQ(store.GetString("FistCardsEquippedCards", ""), R"({"list":[0,-1,-1,-1]})");
}

}  // namespace
