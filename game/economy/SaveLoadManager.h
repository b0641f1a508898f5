#pragma once
// The one place that names the keys of the save file. Every accessor builds its key afresh, converts the value
// to one of the store's kinds and supplies the first-launch default for an absent key; nothing is cached and
// every write reaches the store at once.
//
// Encodings on top of the store's int, float and string kinds:
// - 64-bit numbers (balances, times, prices) are decimal text. Text that does not parse as a 64-bit number
//   reads as the accessor's default and is left in the store untouched.
// - Booleans are int 1 or 0; a read tests for 1, so any other number reads as false.
// - A date is three ints (day, month, year); a stored date that is not a real calendar date reads as none.
// A value stored under one of these keys as another kind reads as the default too.
//
// The game declares SaveLoadManager as a scene component, but nothing here needs an instance.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "game/economy/CurrencyTypes.h"

class SaveLoadManager {
 public:
  // Key suffixes of the card collection, appended to the catalogue's name.
  static constexpr std::string_view cardLevels = "CardLevels";
  static constexpr std::string_view equippedCards = "EquippedCards";
  static constexpr std::string_view boughtCards = "BoughtCards";
  static constexpr std::string_view watchedRewardedForCards = "WatchedRewardedForCards";

  struct CardCounter {
    int32_t count = 0;
    int32_t level = 0;
    friend bool operator==(const CardCounter&, const CardCounter&) = default;
  };
  struct QuestItem {
    float amount = 0.f;
    int32_t level = 0;
    friend bool operator==(const QuestItem&, const QuestItem&) = default;
  };
  struct Raid {
    int32_t count = -1;
    int32_t rewCount = -1;
    int32_t level = 0;
    friend bool operator==(const Raid&, const Raid&) = default;
  };
  struct Purchasable {
    int32_t level = 0;
    int64_t price = -1;
    friend bool operator==(const Purchasable&, const Purchasable&) = default;
  };
  // A calendar date; the game treats it as midnight of that day.
  using Date = std::chrono::year_month_day;

  SaveLoadManager() = delete;

  // Level flow. The setters and increases say whether the value reached the save file.
  static int32_t GetLastPlayedLevel();
  static bool SetLastPlayedLevel(int32_t i);
  static int32_t GetFakeLevel();
  static bool IncreaseFakeLevel();

  // Settings.
  static float GetSoundVolume();
  static void SetSoundVolume(float i);
  static bool GetHapticState();
  static void SetHapticState(int32_t i);

  // Incremental upgrades 0, 1 and 2; any other id reads 0 and is never written.
  static int32_t GetIncrementalLevel(int32_t id);
  static bool IncreaseIncrementalLevel(int32_t id);

  // Currencies and stats, by the enumeration's name.
  static int64_t GetCurrency(std::string_view name);
  static void SetCurrency(std::string_view name, int64_t amount);
  static int32_t GetStat(std::string_view name);
  static void SetStat(std::string_view name, int32_t level);

  // Card collection; `key` is the catalogue's name followed by the matching suffix constant.
  static void SetCardCounter(std::string_view key, int32_t count, int32_t level);
  // The two keys SetCardCounter writes under `key`, for a caller that writes them on every change.
  struct CardCounterKeys {
    std::string count;
    std::string level;
  };
  static CardCounterKeys CardCounterKeysOf(std::string_view key);
  static void SetCardCounter(const CardCounterKeys& keys, int32_t count, int32_t level);
  static CardCounter GetCardCounter(std::string_view key);
  static int32_t GetCardWatchedRewardedCount(std::string_view key);
  static void SetCardWatchedRewardedCount(std::string_view key, int32_t count);

  // Quests.
  static void SetQuestItem(std::string_view name, float amount, int32_t level, bool isDaily);
  static QuestItem GetQuestItem(std::string_view name, bool isDaily);
  static void SetQuestIsCompleted(int32_t index, bool isCompleted, bool isBonus);
  static bool IsQuestCompleted(int32_t index, bool isBonus);

  // Times, days and raids under a caller's key.
  static void SetTime(int64_t time, std::string_view key);
  static int64_t GetTime(std::string_view key);
  static void SetDay(int32_t day, std::string_view key);
  static int32_t GetDay(std::string_view key);
  static void SetRaid(std::string_view key, int32_t count, int32_t rewCount, int32_t level);
  static Raid GetRaid(std::string_view key);

  // Tutorials.
  static void SetTutorial(int32_t tut);
  static int32_t GetTutorial();
  static void SetTutorial(std::string_view name, bool value);
  static bool GetTutorial(std::string_view name);

  // Player.
  static void SetHP(float hp);
  static float GetHP();
  static void SetPlayerStats(int32_t level, float xp);
  static void GetStats(int32_t& level, float& xp);
  static void SetWave(int32_t wave);
  static int32_t GetWave();
  static void SetLevel(int32_t level);
  static int32_t GetLevel();
  static void SetBuff(std::string_view name, int32_t level);
  static int32_t GetBuff(std::string_view name);

  // Shop.
  static void SetPurchaseUnit(std::string_view key, int32_t value);
  static int32_t GetPurchaseUnit(std::string_view key);
  static void SetUnlocked(std::string_view key);
  static bool IsUnlocked(std::string_view key);  // true when present, whatever it holds
  static void SetAutoMerge(bool value);
  static bool GetAutoMerge();
  static void SetPurchasable(int32_t id, int32_t level, int64_t price);
  static Purchasable GetPurchasable(int32_t id);

  // Ads and rewards.
  static void SetLastInterstitialTime(float lastInterTime);
  static float GetLastInterstitialTime();
  static void SetRateUsShowed();
  static bool IsRateUsShowed();
  static int32_t GetRewardIndex(CurrencyTypes currencyType);
  static void IncreaseRewardIndex(CurrencyTypes currencyType);
  static void SetNextDay(Date date);
  static std::optional<Date> GetNextDay();
  static void SetPvpRewardCount(int32_t count);
  static int32_t GetPvpRewardCount();
};
