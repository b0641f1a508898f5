/*
 * Checks the two halves of a stat: the straight line from level to effect, and the level kept in
 * Prefs under "Stat_" plus the type's name. Init reads that level, and Upgrade raises and saves
 * it.
 */
#include "game/stats/Stat.h"

#include "engine/store/Prefs.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

using Korvel::Stats::Stat;
using Korvel::Stats::StatTypes;

namespace {

TEST(Stat, TheEffectGrowsInALineToTheCeilingAndStaysThere) {
  const Stat stat("Attack", "", "", 10, 1.f, 2.f, StatTypes::Attack);
  struct Case {
    int32_t level;
    float effect;
  };
  // Level 5 of 10 is halfway from 1 to 2, so 1.5; levels outside 0 to 10 take the nearer end.
  for (const Case& c : {Case{0, 1.f}, Case{5, 1.5f}, Case{10, 2.f}, Case{12, 2.f}, Case{-3, 1.f}})
    EXPECT_FLOAT_EQ(stat.EffectAt(c.level), c.effect) << "level " << c.level;
}

TEST(Stat, LoadsAndSavesItsLevelUnderTheTypesName) {
  testing_support::TestWorld tw;
  engine::Prefs::SetInt("Stat_Defence", 4);
  engine::Prefs::SetInt("Stat_Income", -2);  // a damaged save: counts as never bought
  Stat defence("Defence", "", "", 8, 0.f, 0.8f, StatTypes::Defence);
  Stat income("Income", "", "", 8, 1.f, 3.f, StatTypes::Income);
  Stat attack("Attack", "", "", 8, 1.f, 3.f, StatTypes::Attack);
  for (Stat* s : {&defence, &income, &attack}) s->Init();
  EXPECT_EQ(defence.Level(), 4);
  EXPECT_FLOAT_EQ(defence.GetEffect(), 0.4f);
  EXPECT_EQ(income.Level(), 0);
  EXPECT_EQ(attack.Level(), 0);
  EXPECT_FALSE(engine::Prefs::HasKey("Stat_Attack")) << "loading writes nothing";

  // The pair is the effect now and one level on: 0.8 * 4/8 = 0.4, then 0.8 * 5/8 = 0.5.
  float from = 0, to = 0;
  defence.GetEffectValues(from, to);
  EXPECT_FLOAT_EQ(from, 0.4f);
  EXPECT_FLOAT_EQ(to, 0.5f);
  for (int i = 0; i < 6; ++i) defence.Upgrade();  // past the maximum: the level keeps counting
  EXPECT_EQ(engine::Prefs::GetInt("Stat_Defence"), 10);
  EXPECT_FLOAT_EQ(defence.GetEffect(), 0.8f);
}

}  // namespace
