/*
 * Runs SaveLoadManager against a real store file in a temporary directory and checks both sides of
 * it: what the getters return and which raw rows end up on disk. The fixture owns the store and
 * lends it to the static Prefs, which the tests also use directly to plant content that the
 * setters would not leave. Writes are compared with literal keys, kinds and text, so a renamed key
 * or a changed storage kind fails here even while setter and getter still agree with each other.
 * Reopen() stands between writing and reading wherever a value has to come back from the file and
 * not from memory.
 */
#include "game/economy/SaveLoadManager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "engine/store/KeyValueStore.h"
#include "engine/store/Prefs.h"
#include "engine/store/SaveFileRows.h"
#include "game/economy/CurrencyTypes.h"
#include "game/stats/StatTypes.h"

using engine::KeyValueStore;
using engine::Prefs;
using fistline_test::ReadRows;
using fistline_test::StoredRow;
using namespace std::chrono;

namespace {

// Googletest builds a new fixture object for each test, so a test starts with its own directory
// and store, and rows written by one test are not there for the next.
class SaveLoadManagerTest : public ::testing::Test {
 protected:
  // The first open takes the same path as a later relaunch. At this point nothing is bound and
  // store is null, so Reopen() relies on Unbind() accepting that; resetting a null unique_ptr does
  // nothing.
  void SetUp() override { Reopen(); }
  // Runs before the members are destroyed, so Prefs is detached while the store it was given still
  // exists and the next test does not begin with a dangling binding.
  void TearDown() override { Prefs::Unbind(); }

  // Closes the save file and opens it again, as a new launch of the game would.
  void Reopen() {
    // Prefs was given a raw pointer to the store, so it has to let go before the store is
    // destroyed.
    Prefs::Unbind();
    // The old store is destroyed before the new one is built. Assigning straight from make_unique
    // would construct the second store first and have both open on the same file for a moment.
    store.reset();
    store = std::make_unique<KeyValueStore>(SavePath());
    // Ownership stays with the fixture; Prefs gets only the address, which is valid until the next
    // Reopen() or the end of the test.
    Prefs::Bind(store.get());
  }
  std::filesystem::path SavePath() const { return dir / "save.db"; }
  // Reads the file by its path while the store is usually still open, so a write has to have
  // reached the file by the time the setter returns. The result is a copy, which lets tests keep
  // it as a snapshot and compare it after further calls.
  std::map<std::string, StoredRow> Rows() const { return ReadRows(SavePath()); }

  // Declared before store because members are destroyed in reverse order: the store closes its
  // file first, and only then does the directory go.
  fistline_test::TempDir dir;
  std::unique_ptr<KeyValueStore> store;
};

const CurrencyTypes kCurrencies[] = {CurrencyTypes::Coins, CurrencyTypes::Gem, CurrencyTypes::Diamond,
                                     CurrencyTypes::Cubes};

// The defaults are not uniform, and a new player sees them directly: levels shown to the player
// start at 1, the volume is full and haptics are on, most counters are 0, and -1 marks a time,
// day, price or health that was never stored.
TEST_F(SaveLoadManagerTest, AnEmptyStoreIsTheFirstLaunch) {
  EXPECT_EQ(SaveLoadManager::GetLastPlayedLevel(), 1);
  EXPECT_EQ(SaveLoadManager::GetFakeLevel(), 1);
  EXPECT_EQ(SaveLoadManager::GetSoundVolume(), 1.f);
  EXPECT_TRUE(SaveLoadManager::GetHapticState());
  for (int id : {0, 1, 2}) EXPECT_EQ(SaveLoadManager::GetIncrementalLevel(id), 0);
  // Read through Prefs itself, which gives 0 for a missing integer when no fallback is passed.
  EXPECT_EQ(Prefs::GetInt("Year"), 0);
  for (CurrencyTypes c : kCurrencies) {
    EXPECT_EQ(SaveLoadManager::GetCurrency(ToString(c)), 0);
    EXPECT_EQ(SaveLoadManager::GetRewardIndex(c), 0);
  }
  for (auto s : {Korvel::Stats::StatTypes::Attack, Korvel::Stats::StatTypes::Defence,
                 Korvel::Stats::StatTypes::Income})
    EXPECT_EQ(SaveLoadManager::GetStat(ToString(s)), 0);
  // For these two lists only the key suffixes are used, so the test builds the full keys,
  // CardDBCardLevels and CardDBEquippedCards, and checks that neither exists.
  EXPECT_FALSE(Prefs::HasKey(std::string("CardDB") + std::string(SaveLoadManager::cardLevels)));
  EXPECT_FALSE(Prefs::HasKey(std::string("CardDB") + std::string(SaveLoadManager::equippedCards)));
  EXPECT_EQ(SaveLoadManager::GetCardCounter("CardDBBoughtCards"), (SaveLoadManager::CardCounter{0, 0}));
  EXPECT_EQ(SaveLoadManager::GetCardWatchedRewardedCount("CardDBWatchedRewardedForCards"), 0);

  EXPECT_EQ(SaveLoadManager::GetQuestItem("q", false), (SaveLoadManager::QuestItem{0.f, 0}));
  EXPECT_EQ(SaveLoadManager::GetQuestItem("q", true), (SaveLoadManager::QuestItem{0.f, 0}));
  EXPECT_FALSE(SaveLoadManager::IsQuestCompleted(0, false));
  EXPECT_FALSE(SaveLoadManager::IsQuestCompleted(0, true));
  EXPECT_EQ(SaveLoadManager::GetTime("daily"), -1);
  EXPECT_EQ(SaveLoadManager::GetDay("daily"), -1);
  EXPECT_EQ(SaveLoadManager::GetRaid("r"), (SaveLoadManager::Raid{-1, -1, 0}));
  EXPECT_EQ(SaveLoadManager::GetTutorial(), 0);
  EXPECT_FALSE(SaveLoadManager::GetTutorial("intro"));
  EXPECT_EQ(SaveLoadManager::GetHP(), -1.f);
  EXPECT_EQ(SaveLoadManager::GetPurchaseUnit("p"), 0);
  EXPECT_FALSE(SaveLoadManager::IsUnlocked("sword"));
  EXPECT_FALSE(SaveLoadManager::GetAutoMerge());
  // Both variables start at -5, which is neither default, so the checks below prove that GetStats
  // assigns its output arguments even when nothing is stored.
  int32_t level = -5;
  float xp = -5.f;
  SaveLoadManager::GetStats(level, xp);
  EXPECT_EQ(level, 1);
  EXPECT_EQ(xp, 0.f);
  EXPECT_EQ(SaveLoadManager::GetWave(), 0);
  // The two halves have different defaults: a missing count is 0, while a missing price is -1 and
  // so stays distinct from a stored price of 0.
  EXPECT_EQ(SaveLoadManager::GetPurchasable(3), (SaveLoadManager::Purchasable{0, -1}));
  EXPECT_EQ(SaveLoadManager::GetLevel(), 0);
  EXPECT_EQ(SaveLoadManager::GetBuff("speed"), 0);
  EXPECT_EQ(SaveLoadManager::GetLastInterstitialTime(), 0.f);
  EXPECT_FALSE(SaveLoadManager::IsRateUsShowed());
  EXPECT_FALSE(SaveLoadManager::GetNextDay().has_value());
  EXPECT_EQ(SaveLoadManager::GetPvpRewardCount(), -1);

  // Comes after all the getters above, so one that saved its own default while reading would leave
  // a row here.
  EXPECT_TRUE(Rows().empty()) << "no read writes anything";
}

// Every accessor once, then a new launch: the exact rows pin the save format, the getters the round trip.
TEST_F(SaveLoadManagerTest, EveryAccessorWritesItsKeyAndReadsItBackAfterRelaunch) {
  // The values differ from the first-launch defaults, so a getter that missed its row would be
  // noticed after the relaunch. The fractions, such as 0.25 and 120.5, are exact in binary, which
  // allows plain equality and fixed text for them.
  SaveLoadManager::SetLastPlayedLevel(7);
  SaveLoadManager::IncreaseFakeLevel();
  SaveLoadManager::SetSoundVolume(0.25f);
  SaveLoadManager::SetHapticState(0);
  // Ids count from 0 but the keys count from 1: id 0 goes to incremental1 and id 2 to
  // incremental3. Id 1 is left out on purpose, so incremental2 must not appear among the rows.
  SaveLoadManager::IncreaseIncrementalLevel(0);
  SaveLoadManager::IncreaseIncrementalLevel(2);
  SaveLoadManager::IncreaseIncrementalLevel(2);
  // Larger than the 32-bit maximum of 2,147,483,647, which is why currencies, times and prices are
  // kept as text rows instead of integer rows.
  SaveLoadManager::SetCurrency("Coins", 5'000'000'000);
  SaveLoadManager::SetStat("Attack", 3);
  SaveLoadManager::SetCardCounter("CardDBBoughtCards", 4, 2);
  SaveLoadManager::SetCardWatchedRewardedCount("CardDBWatchedRewardedForCards", 6);
  SaveLoadManager::SetQuestItem("kill", 1.5f, 2, false);
  // The 9 is dropped, because a daily quest stores only its amount. The level row keeps the 2 from
  // the call before, and both kinds of quest read back level 2.
  SaveLoadManager::SetQuestItem("kill", 0.75f, 9, true);
  // The plain and the daily quest use different ids, so the crossed checks after the relaunch, 3
  // as daily and 4 as plain, would reveal the two key families being mixed up.
  SaveLoadManager::SetQuestIsCompleted(3, true, false);
  SaveLoadManager::SetQuestIsCompleted(4, true, true);
  SaveLoadManager::SetTime(1'700'000'000'123, "chest");
  SaveLoadManager::SetDay(12, "login");
  // Three different numbers, so that swapping count, reward count and level would show in the
  // rows.
  SaveLoadManager::SetRaid("boss", 5, 1, 8);
  SaveLoadManager::SetTutorial(3);
  SaveLoadManager::SetTutorial("swipe", true);
  SaveLoadManager::SetHP(42.5f);
  SaveLoadManager::SetPurchaseUnit("skin", 2);
  SaveLoadManager::SetUnlocked("sword");
  SaveLoadManager::SetAutoMerge(true);
  SaveLoadManager::SetPlayerStats(9, 120.5f);
  SaveLoadManager::SetWave(11);
  SaveLoadManager::SetPurchasable(5, 3, 9'000'000'000);
  SaveLoadManager::SetLevel(13);
  SaveLoadManager::SetBuff("speed", 4);
  SaveLoadManager::SetLastInterstitialTime(33.5f);
  SaveLoadManager::SetRateUsShowed();
  SaveLoadManager::IncreaseRewardIndex(CurrencyTypes::Diamond);
  // The date is split over three integer rows. 29 February exists only because 2024 is a leap
  // year, so all three parts must come back intact to form a valid date.
  SaveLoadManager::SetNextDay(year{2024} / February / 29);
  SaveLoadManager::SetPvpRewardCount(2);

  // The whole map is compared, so a missing row fails as well as an extra one. Each entry gives
  // the kind, the storage type and the value as text. The keys follow no single pattern: the
  // variable part stands first in bosscountRaid, in the middle of _chest_time and last in
  // _dayCountlogin, so a new key cannot be derived from its neighbours.
  const std::map<std::string, StoredRow> expected = {
      {"lastPlayedLevel", {"int", "integer", "7"}},
      {"fakeLevel", {"int", "integer", "2"}},
      {"soundVolume", {"float", "real", "0.25"}},
      {"hapticState", {"int", "integer", "0"}},
      {"incremental1", {"int", "integer", "1"}},
      {"incremental3", {"int", "integer", "2"}},
      {"Currency_Coins", {"string", "text", "5000000000"}},
      {"Stat_Attack", {"int", "integer", "3"}},
      {"CardDBBoughtCardscount", {"int", "integer", "4"}},
      {"CardDBBoughtCardslevel", {"int", "integer", "2"}},
      {"_watchedRewardedFor_CardDBWatchedRewardedForCards", {"int", "integer", "6"}},
      {"_quest_kill_amount", {"float", "real", "1.5"}},
      {"_quest_kill_level", {"int", "integer", "2"}},
      {"daily_quest_kill_amount", {"float", "real", "0.75"}},
      {"quest_3", {"int", "integer", "1"}},
      {"bonus_quest_4", {"int", "integer", "1"}},
      {"_chest_time", {"string", "text", "1700000000123"}},
      {"_dayCountlogin", {"int", "integer", "12"}},
      {"bosscountRaid", {"int", "integer", "5"}},
      {"bossrewcountRaid", {"int", "integer", "1"}},
      {"bosslevelRaid", {"int", "integer", "8"}},
      {"_tutorial", {"int", "integer", "3"}},
      {"_tutorialswipe", {"int", "integer", "1"}},
      {"_hp", {"float", "real", "42.5"}},
      {"_purchaseUnit_skin", {"int", "integer", "2"}},
      {"is_object_unlocked_sword", {"int", "integer", "1"}},
      {"autoMerge", {"int", "integer", "1"}},
      {"playerLevel", {"int", "integer", "9"}},
      {"playerXP", {"float", "real", "120.5"}},
      {"_wave", {"int", "integer", "11"}},
      {"_purchasable_5", {"int", "integer", "3"}},
      {"_purchasablePrice_5", {"string", "text", "9000000000"}},
      {"_level", {"int", "integer", "13"}},
      {"Buff_speed", {"int", "integer", "4"}},
      {"lastInterstitialTime", {"float", "real", "33.5"}},
      {"rateUs", {"int", "integer", "1"}},
      {"DiamondRewardIndex", {"int", "integer", "1"}},
      {"next_day", {"int", "integer", "29"}},
      {"next_month", {"int", "integer", "2"}},
      {"next_year", {"int", "integer", "2024"}},
      {"pvpRewardCount", {"int", "integer", "2"}},
  };
  // Compared before the store is closed, so the rows must not depend on a flush at shutdown.
  EXPECT_EQ(Rows(), expected);

  Reopen();
  EXPECT_EQ(SaveLoadManager::GetLastPlayedLevel(), 7);
  EXPECT_EQ(SaveLoadManager::GetFakeLevel(), 2);
  EXPECT_EQ(SaveLoadManager::GetSoundVolume(), 0.25f);
  EXPECT_FALSE(SaveLoadManager::GetHapticState());
  EXPECT_EQ(SaveLoadManager::GetIncrementalLevel(0), 1);
  EXPECT_EQ(SaveLoadManager::GetIncrementalLevel(1), 0);
  EXPECT_EQ(SaveLoadManager::GetIncrementalLevel(2), 2);
  EXPECT_EQ(SaveLoadManager::GetCurrency("Coins"), 5'000'000'000);
  EXPECT_EQ(SaveLoadManager::GetStat("Attack"), 3);
  EXPECT_EQ(SaveLoadManager::GetCardCounter("CardDBBoughtCards"), (SaveLoadManager::CardCounter{4, 2}));
  EXPECT_EQ(SaveLoadManager::GetCardWatchedRewardedCount("CardDBWatchedRewardedForCards"), 6);
  EXPECT_EQ(SaveLoadManager::GetQuestItem("kill", false), (SaveLoadManager::QuestItem{1.5f, 2}));
  EXPECT_EQ(SaveLoadManager::GetQuestItem("kill", true), (SaveLoadManager::QuestItem{0.75f, 2}));
  EXPECT_TRUE(SaveLoadManager::IsQuestCompleted(3, false));
  EXPECT_FALSE(SaveLoadManager::IsQuestCompleted(3, true));
  EXPECT_TRUE(SaveLoadManager::IsQuestCompleted(4, true));
  EXPECT_FALSE(SaveLoadManager::IsQuestCompleted(4, false));
  EXPECT_EQ(SaveLoadManager::GetTime("chest"), 1'700'000'000'123);
  EXPECT_EQ(SaveLoadManager::GetDay("login"), 12);
  EXPECT_EQ(SaveLoadManager::GetRaid("boss"), (SaveLoadManager::Raid{5, 1, 8}));
  EXPECT_EQ(SaveLoadManager::GetTutorial(), 3);
  EXPECT_TRUE(SaveLoadManager::GetTutorial("swipe"));
  EXPECT_EQ(SaveLoadManager::GetHP(), 42.5f);
  EXPECT_EQ(SaveLoadManager::GetPurchaseUnit("skin"), 2);
  EXPECT_TRUE(SaveLoadManager::IsUnlocked("sword"));
  EXPECT_TRUE(SaveLoadManager::GetAutoMerge());
  int32_t level = 0;
  float xp = 0.f;
  SaveLoadManager::GetStats(level, xp);
  EXPECT_EQ(level, 9);
  EXPECT_EQ(xp, 120.5f);
  EXPECT_EQ(SaveLoadManager::GetWave(), 11);
  EXPECT_EQ(SaveLoadManager::GetPurchasable(5), (SaveLoadManager::Purchasable{3, 9'000'000'000}));
  EXPECT_EQ(SaveLoadManager::GetLevel(), 13);
  EXPECT_EQ(SaveLoadManager::GetBuff("speed"), 4);
  EXPECT_EQ(SaveLoadManager::GetLastInterstitialTime(), 33.5f);
  EXPECT_TRUE(SaveLoadManager::IsRateUsShowed());
  EXPECT_EQ(SaveLoadManager::GetRewardIndex(CurrencyTypes::Diamond), 1);
  EXPECT_EQ(SaveLoadManager::GetRewardIndex(CurrencyTypes::Coins), 0);
  EXPECT_EQ(SaveLoadManager::GetNextDay(), std::optional(year{2024} / February / 29));
  EXPECT_EQ(SaveLoadManager::GetPvpRewardCount(), 2);
}

// These names become parts of stored keys. Changing one would leave existing rows unread under the
// old key, and the getters would fall back to their defaults.
TEST_F(SaveLoadManagerTest, KeySuffixConstantsAndEnumerationNames) {
  EXPECT_EQ(SaveLoadManager::cardLevels, "CardLevels");
  EXPECT_EQ(SaveLoadManager::equippedCards, "EquippedCards");
  EXPECT_EQ(SaveLoadManager::boughtCards, "BoughtCards");
  EXPECT_EQ(SaveLoadManager::watchedRewardedForCards, "WatchedRewardedForCards");
  // The value 7 has no enumerator, and ToString gives its decimal digits instead. It therefore
  // still has keys of its own, Currency_7 and 7RewardIndex.
  const std::pair<CurrencyTypes, const char*> currencies[] = {
      {CurrencyTypes::Coins, "Coins"}, {CurrencyTypes::Gem, "Gem"}, {CurrencyTypes::Diamond, "Diamond"},
      {CurrencyTypes::Cubes, "Cubes"}, {static_cast<CurrencyTypes>(7), "7"}};
  for (auto [type, name] : currencies) {
    EXPECT_EQ(ToString(type), name);
    SaveLoadManager::SetCurrency(ToString(type), 1);
    SaveLoadManager::IncreaseRewardIndex(type);
    // at() throws for a missing key, so a wrongly built key fails the test instead of comparing
    // against an empty row.
    EXPECT_EQ(Rows().at(std::string("Currency_") + name).text, "1");
    EXPECT_EQ(Rows().at(std::string(name) + "RewardIndex").text, "1");
  }
  using Korvel::Stats::StatTypes;
  const std::pair<StatTypes, const char*> stats[] = {
      {StatTypes::Attack, "Attack"}, {StatTypes::Defence, "Defence"}, {StatTypes::Income, "Income"}};
  for (auto [type, name] : stats) {
    EXPECT_EQ(ToString(type), name);
    SaveLoadManager::SetStat(ToString(type), 2);
    EXPECT_EQ(Rows().at(std::string("Stat_") + name).text, "2");
  }
  // Pins the numbers as well as the names: inserting an enumerator ahead of either one would shift
  // it and fail here.
  EXPECT_EQ(static_cast<int>(CurrencyTypes::Cubes), 3);
  EXPECT_EQ(static_cast<int>(StatTypes::Income), 2);
}

// ---------------------------------------------------------------------------------------------------------------
// 64-bit numbers as text

TEST_F(SaveLoadManagerTest, SixtyFourBitNumbersSurviveARelaunchExactly) {
  // Covers both signs, the first value past the 32-bit maximum and both 64-bit limits. -1 and 0
  // are also defaults, so one getter alone could not tell them from a missing row; checking
  // currency (default 0) together with time and price (default -1) settles it.
  const int64_t values[] = {0, -1, 1, 2'147'483'648, 5'000'000'000, -5'000'000'000,
                            std::numeric_limits<int64_t>::max(), std::numeric_limits<int64_t>::min()};
  for (int64_t v : values) {
    SCOPED_TRACE(v);
    SaveLoadManager::SetCurrency("Gem", v);
    SaveLoadManager::SetTime(v, "t");
    SaveLoadManager::SetPurchasable(1, 2, v);
    EXPECT_EQ(Rows().at("Currency_Gem").text, std::to_string(v));
    // Reopened for every value, so each one is parsed from the file and the next round overwrites
    // rows that already exist.
    Reopen();
    EXPECT_EQ(SaveLoadManager::GetCurrency("Gem"), v);
    EXPECT_EQ(SaveLoadManager::GetTime("t"), v);
    EXPECT_EQ(SaveLoadManager::GetPurchasable(1).price, v);
  }
}

// The whole text has to be a plain decimal number with at most one leading minus. "12abc" is not
// read as 12, and spaces, a plus sign, separators and fractions are refused. 9223372036854775808
// is one past the 64-bit maximum and gives the default too, rather than being clamped to the
// limit.
TEST_F(SaveLoadManagerTest, UnreadableNumberTextGivesTheDefaultAndStaysInTheStore) {
  const char* texts[] = {"", "abc", "12abc", " 12", "12 ", "+5", "1.5", "1,000", "0x10", "--1",
                         "9223372036854775808", "-9223372036854775809", "99999999999999999999"};
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    Prefs::SetString("Currency_Coins", text);
    Prefs::SetString("_t_time", text);
    Prefs::SetString("_purchasablePrice_2", text);
    // Snapshot taken after planting the bad text: reading must not repair or delete it, so the
    // original content stays in the file until a setter replaces it.
    const auto before = Rows();
    EXPECT_EQ(SaveLoadManager::GetCurrency("Coins"), 0);
    EXPECT_EQ(SaveLoadManager::GetTime("t"), -1);
    EXPECT_EQ(SaveLoadManager::GetPurchasable(2).price, -1);
    EXPECT_EQ(Rows(), before);
  }
}

// A value counts only if it was stored as the kind the getter expects; nothing is converted. The
// integer 50 is not a currency amount, and the string "3" is not a level although it is a
// well-formed number.
TEST_F(SaveLoadManagerTest, ValuesOfAnotherKindReadAsTheDefault) {
  Prefs::SetInt("Currency_Coins", 50);
  Prefs::SetString("lastPlayedLevel", "3");
  Prefs::SetString("fakeLevel", "3");
  // Converting this 0 would give silence, so the expected volume of 1 shows that the default was
  // used.
  Prefs::SetInt("soundVolume", 0);
  Prefs::SetFloat("hapticState", 1.f);
  const auto before = Rows();
  EXPECT_EQ(SaveLoadManager::GetCurrency("Coins"), 0);
  EXPECT_EQ(SaveLoadManager::GetLastPlayedLevel(), 1) << "level scene 0 would be the boot scene";
  EXPECT_EQ(SaveLoadManager::GetFakeLevel(), 1);
  EXPECT_EQ(SaveLoadManager::GetSoundVolume(), 1.f);
  EXPECT_TRUE(SaveLoadManager::GetHapticState());
  EXPECT_EQ(Rows(), before);
  // The string "3" is unreadable as an integer, so the increase starts from the default 1 and
  // stores 2. The write also replaces the row's kind, after which the key reads normally again.
  SaveLoadManager::IncreaseFakeLevel();
  EXPECT_EQ(Rows().at("fakeLevel"), (StoredRow{"int", "integer", "2"}));
}

// ---------------------------------------------------------------------------------------------------------------
// Booleans, presence and counters

TEST_F(SaveLoadManagerTest, OnlyOneReadsAsTrue) {
  struct Case {
    int32_t stored;
    bool flag;
  };
  // A flag is true only when the stored integer equals 1; a test for nonzero would also accept 2,
  // -1 and INT32_MAX.
  const Case cases[] = {{1, true}, {0, false}, {2, false}, {-1, false}, {INT32_MAX, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    // hapticState is the telling key here: its default is true, so getting false for a stored 2
    // shows that the number was compared with 1 and not replaced by the default.
    for (const char* key : {"hapticState", "quest_0", "bonus_quest_0", "_tutorialintro", "autoMerge", "rateUs"})
      Prefs::SetInt(key, c.stored);
    EXPECT_EQ(SaveLoadManager::GetHapticState(), c.flag);
    EXPECT_EQ(SaveLoadManager::IsQuestCompleted(0, false), c.flag);
    EXPECT_EQ(SaveLoadManager::IsQuestCompleted(0, true), c.flag);
    EXPECT_EQ(SaveLoadManager::GetTutorial("intro"), c.flag);
    EXPECT_EQ(SaveLoadManager::GetAutoMerge(), c.flag);
    EXPECT_EQ(SaveLoadManager::IsRateUsShowed(), c.flag);
  }
}

// Only the presence of the key matters, so storing 0 or "no" does not lock an object again; the
// key would have to be absent.
TEST_F(SaveLoadManagerTest, UnlockedMeansPresentWhateverItHolds) {
  Prefs::SetInt("is_object_unlocked_a", 0);
  Prefs::SetString("is_object_unlocked_b", "no");
  EXPECT_TRUE(SaveLoadManager::IsUnlocked("a"));
  EXPECT_TRUE(SaveLoadManager::IsUnlocked("b"));
  EXPECT_FALSE(SaveLoadManager::IsUnlocked("c"));
}

TEST_F(SaveLoadManagerTest, IncrementalLevelsExistOnlyForIdsZeroToTwo) {
  // Decoys at the keys a missing range check could reach: id -1 plus one gives incremental0, and
  // id 3 gives incremental4. Such a read would return 9 instead of 0, and such an increase would
  // change the snapshot.
  for (const char* key : {"incremental0", "incremental4", "incremental-1"}) Prefs::SetInt(key, 9);
  Prefs::SetInt("incremental1", 5);
  const auto before = Rows();
  // INT32_MAX is included because adding 1 to form the key number would overflow if that happened
  // before the range check.
  for (int id : {-1, 3, 5, INT32_MIN, INT32_MAX}) {
    SCOPED_TRACE(id);
    EXPECT_EQ(SaveLoadManager::GetIncrementalLevel(id), 0);
    SaveLoadManager::IncreaseIncrementalLevel(id);
    EXPECT_EQ(Rows(), before);
  }
  const std::pair<int, const char*> ids[] = {{0, "incremental1"}, {1, "incremental2"}, {2, "incremental3"}};
  for (auto [id, key] : ids) {
    // The level is read first because the starting points differ: incremental1 already holds 5 and
    // goes to 6, while the other two go from 0 to 1.
    const int32_t was = SaveLoadManager::GetIncrementalLevel(id);
    SaveLoadManager::IncreaseIncrementalLevel(id);
    EXPECT_EQ(Prefs::GetInt(key), was + 1) << key;
    EXPECT_EQ(SaveLoadManager::GetIncrementalLevel(id), was + 1) << key;
  }
  EXPECT_EQ(SaveLoadManager::GetIncrementalLevel(0), 6);
}

TEST_F(SaveLoadManagerTest, IncrementalLevelReadsNothingForOtherIds) {
  // No store bound: a read would trip the debug assert in Prefs.
  Prefs::Unbind();
  EXPECT_EQ(SaveLoadManager::GetIncrementalLevel(3), 0);
  EXPECT_EQ(SaveLoadManager::GetIncrementalLevel(-1), 0);
  // An increase for an unknown id likewise has to return before it reaches Prefs.
  SaveLoadManager::IncreaseIncrementalLevel(5);
}

// With no row stored, an increase adds to the getter's default: the fake level goes from 1 to 2,
// and the other two counters go from 0 to 1.
TEST_F(SaveLoadManagerTest, IncreasesStartFromTheDefaultAndNeverWrap) {
  SaveLoadManager::IncreaseFakeLevel();
  EXPECT_EQ(Prefs::GetInt("fakeLevel"), 2);
  SaveLoadManager::IncreaseRewardIndex(CurrencyTypes::Coins);
  EXPECT_EQ(Prefs::GetInt("CoinsRewardIndex"), 1);
  SaveLoadManager::IncreaseIncrementalLevel(1);
  EXPECT_EQ(Prefs::GetInt("incremental2"), 1);

  // At the top of the range an increase leaves the value where it is. Adding 1 would be signed
  // overflow, and a wrapped result would turn the highest level into a negative one.
  for (const char* key : {"fakeLevel", "CubesRewardIndex", "incremental2"}) Prefs::SetInt(key, INT32_MAX);
  SaveLoadManager::IncreaseFakeLevel();
  SaveLoadManager::IncreaseRewardIndex(CurrencyTypes::Cubes);
  SaveLoadManager::IncreaseIncrementalLevel(1);
  EXPECT_EQ(SaveLoadManager::GetFakeLevel(), INT32_MAX);
  EXPECT_EQ(SaveLoadManager::GetRewardIndex(CurrencyTypes::Cubes), INT32_MAX);
  EXPECT_EQ(SaveLoadManager::GetIncrementalLevel(1), INT32_MAX);
}

// The amounts have separate keys, but the level has a single key that only the plain quest writes.
// The 7 passed here is lost, so the daily quest reads level 0 until the plain one stores 4, and
// then reads 4 with its own amount of 3.5 unchanged.
TEST_F(SaveLoadManagerTest, DailyQuestsShareTheLevelOfThePlainQuest) {
  SaveLoadManager::SetQuestItem("run", 3.5f, 7, true);
  EXPECT_EQ(Rows().size(), 1u) << "a daily quest writes only its amount";
  EXPECT_EQ(SaveLoadManager::GetQuestItem("run", true), (SaveLoadManager::QuestItem{3.5f, 0}));
  EXPECT_EQ(SaveLoadManager::GetQuestItem("run", false), (SaveLoadManager::QuestItem{0.f, 0}));
  SaveLoadManager::SetQuestItem("run", 1.f, 4, false);
  EXPECT_EQ(SaveLoadManager::GetQuestItem("run", true), (SaveLoadManager::QuestItem{3.5f, 4}));
  EXPECT_EQ(SaveLoadManager::GetQuestItem("run", false), (SaveLoadManager::QuestItem{1.f, 4}));
}

// ---------------------------------------------------------------------------------------------------------------
// The next day

TEST_F(SaveLoadManagerTest, NextDayIsADateOnlyWhenTheStoredOneIsReal) {
  struct Case {
    // An empty optional means the key is not written at all, which is a different case from
    // storing 0.
    std::optional<int32_t> day, month, year;
    bool present;
  };
  // The calendar decides most cases: 29 February passes in 2024 but not in 2023, and April has no
  // 31st. Years 0 and 10000 are valid to std::chrono, so refusing them is a rule of GetNextDay
  // itself.
  const Case cases[] = {
      {std::nullopt, 5, 2024, false},  // month and year without a day
      {-1, 5, 2024, false},
      {1, 1, 2024, true},
      {31, 12, 9999, true},
      {29, 2, 2024, true},
      {29, 2, 2023, false},
      {31, 4, 2024, false},
      {0, 5, 2024, false},
      {-5, 5, 2024, false},
      {32, 1, 2024, false},
      {10, 0, 2024, false},
      {10, 13, 2024, false},
      {10, 5, 0, false},
      {10, 5, 10000, false},
      {10, std::nullopt, std::nullopt, false},  // a day alone: month and year read as 0
  };
  for (const Case& c : cases) {
    // -99 stands for an absent part in the failure message; none of the cases stores that number.
    SCOPED_TRACE(testing::Message() << c.day.value_or(-99) << "/" << c.month.value_or(-99) << "/"
                                    << c.year.value_or(-99));
    // The store is closed before its file is deleted, and each case then starts from an empty one.
    // Otherwise an absent part would find the value left by the case before it.
    Prefs::Unbind();
    store.reset();
    std::filesystem::remove(SavePath());
    Reopen();
    if (c.day) Prefs::SetInt("next_day", *c.day);
    if (c.month) Prefs::SetInt("next_month", *c.month);
    if (c.year) Prefs::SetInt("next_year", *c.year);
    const auto got = SaveLoadManager::GetNextDay();
    // A fatal check, because the lines below dereference got, which is undefined for an empty
    // optional.
    ASSERT_EQ(got.has_value(), c.present);
    if (c.present) {
      EXPECT_EQ(static_cast<unsigned>(got->day()), static_cast<unsigned>(*c.day));
      EXPECT_EQ(static_cast<unsigned>(got->month()), static_cast<unsigned>(*c.month));
      EXPECT_EQ(static_cast<int>(got->year()), *c.year);
    }
  }
}

TEST_F(SaveLoadManagerTest, NextDayOfATimePointIsItsDate) {
  const sys_days day = year{2025} / March / 9;
  const auto evening = day + hours{21} + minutes{15};
  // floor<days> cuts 21:15 off the time point and leaves 9 March 2025, which converts to the
  // calendar date the setter takes.
  SaveLoadManager::SetNextDay(floor<days>(evening));
  Reopen();
  ASSERT_TRUE(SaveLoadManager::GetNextDay().has_value());
  EXPECT_EQ(sys_days(*SaveLoadManager::GetNextDay()), day) << "read back as midnight of that day";
}

// ---------------------------------------------------------------------------------------------------------------
// A damaged save file

TEST_F(SaveLoadManagerTest, ACorruptSaveIsMovedAsideAndTheGameKeepsSaving) {
  // The store is closed first so that the garbage replaces a file nobody holds open.
  Prefs::Unbind();
  store.reset();
  fistline_test::WriteFile(SavePath(), "garbage, not a database");
  {
    // Captures only the reopening, so the one expected line is the report about the damaged file.
    engine::Log::Capture log;
    Reopen();
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("save.db.corrupt-1"), std::string::npos);
  }
  EXPECT_EQ(SaveLoadManager::GetLastPlayedLevel(), 1);
  EXPECT_EQ(SaveLoadManager::GetCurrency("Coins"), 0);
  SaveLoadManager::SetCurrency("Coins", 5'000'000'000);
  SaveLoadManager::SetLastPlayedLevel(3);
  // A second launch shows that the replacement is a proper file that keeps its data, and that
  // opening it again leaves the set-aside copy with its original bytes.
  Reopen();
  EXPECT_EQ(SaveLoadManager::GetCurrency("Coins"), 5'000'000'000);
  EXPECT_EQ(SaveLoadManager::GetLastPlayedLevel(), 3);
  EXPECT_EQ(fistline_test::ReadFile(dir / "save.db.corrupt-1"), "garbage, not a database");
}

}  // namespace
