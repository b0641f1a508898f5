#include "Sandbox.h"

#include "engine/store/KeyValueStore.h"

#include <gtest/gtest.h>

using e2e::Sandbox;

namespace {

using Events = std::vector<std::pair<std::string, int>>;

// Coins from the development key, then the card screen: a stat bought by holding its button, the
// training enemy struck until it pays, and back to the level screen.
TEST(CardScreen, AHeldStatButtonBuysLevelsAndTheEnemyPaysDiamonds) {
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
  EXPECT_EQ(box.LevelEvents(), (Events{{"level_started", 1}, {"level_started", 1}}));
}

}  // namespace
