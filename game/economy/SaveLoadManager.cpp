/*
 * Turns typed game state into reads and writes of the engine's key-value store. An accessor passes
 * a fixed key or joins one with Concat, then calls Prefs directly or goes through the
 * GetLong/SetLong and GetBool/SetBool pairs, which fit 64-bit numbers and flags into the store's
 * kinds. A getter and its setter share nothing but the store, so they must agree on both key and
 * kind. Records such as cards, raids and dates are spread over several keys, written and read one
 * by one.
 */
#include "game/economy/SaveLoadManager.h"

#include <charconv>
#include <cstdint>
#include <string>

#include "engine/store/Prefs.h"

using engine::Prefs;

namespace {

// Reserves the full length first, so the appends never reallocate. The third part defaults to
// empty, which lets two-part keys use the same helper.
std::string Concat(std::string_view a, std::string_view b, std::string_view c = {}) {
  std::string key;
  key.reserve(a.size() + b.size() + c.size());
  key.append(a).append(b).append(c);
  return key;
}

// The whole text must be the number: "12abc" or " 12" would otherwise pass for 12.
std::optional<int64_t> ParseLong(std::string_view text) {
  if (text.empty()) return std::nullopt;
  int64_t value = 0;
  const char* end = text.data() + text.size();
  // from_chars ignores the locale, accepts a leading minus but no plus, and reports a number
  // beyond 64 bits through ec instead of wrapping.
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  // Success alone is not enough: for "12abc" ec is clear and value is 12, but ptr stops at the
  // 'a', short of end.
  if (ec != std::errc() || ptr != end) return std::nullopt;
  return value;
}

// A 64-bit number kept as decimal text. The default is text too and goes through the same parse.
int64_t GetLong(std::string_view key, std::string_view defText) {
  // An absent key gives defText, which parses here, so the fallback below is for stored text that
  // is not a number. The test is on the optional, so a stored "0" counts as a value.
  if (std::optional<int64_t> value = ParseLong(Prefs::GetString(key, defText))) return *value;
  // Unreadable text is left in the store as it is: a later version may still make sense of it.
  return ParseLong(defText).value_or(0);
}

// to_string gives plain digits with an optional minus, exactly the form ParseLong accepts, so
// every int64_t survives the round trip.
void SetLong(std::string_view key, int64_t value) { Prefs::SetString(key, std::to_string(value)); }

// An absent key reads as false, so a flag that must start out true cannot use this helper.
bool GetBool(std::string_view key) { return Prefs::GetInt(key, 0) == 1; }

void SetBool(std::string_view key, bool value) { Prefs::SetInt(key, value ? 1 : 0); }

// Counters stop at the top of the int range: one more would wrap to a negative level.
int32_t OneMore(int32_t value) { return value == INT32_MAX ? value : value + 1; }

// Indexed by the upgrade id, while the stored names count from one: id 2 is "incremental3". The id
// checks in both accessors below must match this array's length.
constexpr std::string_view kIncrementalKeys[] = {"incremental1", "incremental2", "incremental3"};

}  // namespace

// The getters with a has-key test in their description read with their default instead: the result is the
// same for a stored value, and a value of another kind then gives the default rather than 0 (a level scene 0
// would be the boot scene, a volume 0 silence).

int32_t SaveLoadManager::GetLastPlayedLevel() { return Prefs::GetInt("lastPlayedLevel", 1); }
bool SaveLoadManager::SetLastPlayedLevel(int32_t i) { return Prefs::SetInt("lastPlayedLevel", i); }

int32_t SaveLoadManager::GetFakeLevel() { return Prefs::GetInt("fakeLevel", 1); }
// With nothing stored the getter gives 1, so the first increase writes 2.
bool SaveLoadManager::IncreaseFakeLevel() { return Prefs::SetInt("fakeLevel", OneMore(GetFakeLevel())); }

float SaveLoadManager::GetSoundVolume() { return Prefs::GetFloat("soundVolume", 1.f); }
void SaveLoadManager::SetSoundVolume(float i) { Prefs::SetFloat("soundVolume", i); }

// Reads the int itself instead of calling GetBool, because haptics are on until a setting is
// stored.
bool SaveLoadManager::GetHapticState() { return Prefs::GetInt("hapticState", 1) == 1; }
void SaveLoadManager::SetHapticState(int32_t i) { Prefs::SetInt("hapticState", i); }

int32_t SaveLoadManager::GetIncrementalLevel(int32_t id) {
  if (id < 0 || id > 2) return 0;
  return Prefs::GetInt(kIncrementalKeys[id], 0);
}

bool SaveLoadManager::IncreaseIncrementalLevel(int32_t id) {
  // A refused id returns the same false as a write that did not reach the save file.
  if (id < 0 || id > 2) return false;
  return Prefs::SetInt(kIncrementalKeys[id], OneMore(GetIncrementalLevel(id)));
}

// The default goes in as text because GetLong parses it like a stored value; a currency never
// saved reads 0.
int64_t SaveLoadManager::GetCurrency(std::string_view name) { return GetLong(Concat("Currency_", name), "0"); }
void SaveLoadManager::SetCurrency(std::string_view name, int64_t amount) { SetLong(Concat("Currency_", name), amount); }

int32_t SaveLoadManager::GetStat(std::string_view name) { return Prefs::GetInt(Concat("Stat_", name), 0); }
void SaveLoadManager::SetStat(std::string_view name, int32_t level) { Prefs::SetInt(Concat("Stat_", name), level); }

void SaveLoadManager::SetCardCounter(std::string_view key, int32_t count, int32_t level) {
  SetCardCounter(CardCounterKeysOf(key), count, level);
}

SaveLoadManager::CardCounterKeys SaveLoadManager::CardCounterKeysOf(std::string_view key) {
  // The suffix follows without a separator: a key ending in "CardLevels" gives
  // "...CardLevelscount" and "...CardLevelslevel". Reader and writers both get their keys here, so
  // they cannot drift apart.
  return {Concat(key, "count"), Concat(key, "level")};
}

void SaveLoadManager::SetCardCounter(const CardCounterKeys& keys, int32_t count, int32_t level) {
  Prefs::SetInt(keys.count, count);
  Prefs::SetInt(keys.level, level);
}

SaveLoadManager::CardCounter SaveLoadManager::GetCardCounter(std::string_view key) {
  const CardCounterKeys keys = CardCounterKeysOf(key);
  return {Prefs::GetInt(keys.count, 0), Prefs::GetInt(keys.level, 0)};
}

int32_t SaveLoadManager::GetCardWatchedRewardedCount(std::string_view key) {
  return Prefs::GetInt(Concat("_watchedRewardedFor_", key), 0);
}

void SaveLoadManager::SetCardWatchedRewardedCount(std::string_view key, int32_t count) {
  Prefs::SetInt(Concat("_watchedRewardedFor_", key), count);
}

void SaveLoadManager::SetQuestItem(std::string_view name, float amount, int32_t level, bool isDaily) {
  // `level` is ignored for a daily quest, so saving one leaves the level it shares with the plain
  // quest as it was.
  if (isDaily) {
    Prefs::SetFloat(Concat("daily_quest_", name, "_amount"), amount);
    return;
  }
  Prefs::SetFloat(Concat("_quest_", name, "_amount"), amount);
  Prefs::SetInt(Concat("_quest_", name, "_level"), level);
}

SaveLoadManager::QuestItem SaveLoadManager::GetQuestItem(std::string_view name, bool isDaily) {
  const float amount = Prefs::GetFloat(isDaily ? Concat("daily_quest_", name, "_amount")
                                               : Concat("_quest_", name, "_amount"),
                                       0.f);
  // Daily quests have no level of their own; they share the plain quest's.
  return {amount, Prefs::GetInt(Concat("_quest_", name, "_level"), 0)};
}

void SaveLoadManager::SetQuestIsCompleted(int32_t index, bool isCompleted, bool isBonus) {
  // Index 3 gives "quest_3" or "bonus_quest_3", so the two lists can reuse the same indices.
  // IsQuestCompleted must build the key the same way.
  SetBool(Concat(isBonus ? "bonus_quest_" : "quest_", std::to_string(index)), isCompleted);
}

bool SaveLoadManager::IsQuestCompleted(int32_t index, bool isBonus) {
  return GetBool(Concat(isBonus ? "bonus_quest_" : "quest_", std::to_string(index)));
}

void SaveLoadManager::SetTime(int64_t time, std::string_view key) { SetLong(Concat("_", key, "_time"), time); }
// The default of -1 keeps a time never stored apart from a stored 0.
int64_t SaveLoadManager::GetTime(std::string_view key) { return GetLong(Concat("_", key, "_time"), "-1"); }

void SaveLoadManager::SetDay(int32_t day, std::string_view key) { Prefs::SetInt(Concat("_dayCount", key), day); }
int32_t SaveLoadManager::GetDay(std::string_view key) { return Prefs::GetInt(Concat("_dayCount", key), -1); }

void SaveLoadManager::SetRaid(std::string_view key, int32_t count, int32_t rewCount, int32_t level) {
  Prefs::SetInt(Concat(key, "countRaid"), count);
  Prefs::SetInt(Concat(key, "rewcountRaid"), rewCount);
  Prefs::SetInt(Concat(key, "levelRaid"), level);
}

SaveLoadManager::Raid SaveLoadManager::GetRaid(std::string_view key) {
  // Here the caller's key comes first and the field name last. The defaults equal those of a
  // default-constructed Raid, so an unsaved raid compares equal to Raid{}.
  return {Prefs::GetInt(Concat(key, "countRaid"), -1), Prefs::GetInt(Concat(key, "rewcountRaid"), -1),
          Prefs::GetInt(Concat(key, "levelRaid"), 0)};
}

void SaveLoadManager::SetTutorial(int32_t tut) { Prefs::SetInt("_tutorial", tut); }
int32_t SaveLoadManager::GetTutorial() { return Prefs::GetInt("_tutorial", 0); }
// The name follows "_tutorial" directly, so it must not be empty: the key would then be the one
// the int overload uses for its step number.
void SaveLoadManager::SetTutorial(std::string_view name, bool value) { SetBool(Concat("_tutorial", name), value); }
bool SaveLoadManager::GetTutorial(std::string_view name) { return GetBool(Concat("_tutorial", name)); }

void SaveLoadManager::SetHP(float hp) { Prefs::SetFloat("_hp", hp); }
// 0 is a value that can be stored, so -1 stands for no saved HP.
float SaveLoadManager::GetHP() { return Prefs::GetFloat("_hp", -1.f); }

void SaveLoadManager::SetPlayerStats(int32_t level, float xp) {
  Prefs::SetInt("playerLevel", level);
  Prefs::SetFloat("playerXP", xp);
}

// Both outputs are assigned on every call; a fresh save gives level 1 with 0 XP.
void SaveLoadManager::GetStats(int32_t& level, float& xp) {
  level = Prefs::GetInt("playerLevel", 1);
  xp = Prefs::GetFloat("playerXP", 0.f);
}

void SaveLoadManager::SetWave(int32_t wave) { Prefs::SetInt("_wave", wave); }
int32_t SaveLoadManager::GetWave() { return Prefs::GetInt("_wave", 0); }

// "_level" is independent of "playerLevel" and "lastPlayedLevel"; writing one does not change the
// others.
void SaveLoadManager::SetLevel(int32_t level) { Prefs::SetInt("_level", level); }
int32_t SaveLoadManager::GetLevel() { return Prefs::GetInt("_level", 0); }

void SaveLoadManager::SetBuff(std::string_view name, int32_t level) { Prefs::SetInt(Concat("Buff_", name), level); }
int32_t SaveLoadManager::GetBuff(std::string_view name) { return Prefs::GetInt(Concat("Buff_", name), 0); }

void SaveLoadManager::SetPurchaseUnit(std::string_view key, int32_t value) {
  Prefs::SetInt(Concat("_purchaseUnit_", key), value);
}

int32_t SaveLoadManager::GetPurchaseUnit(std::string_view key) {
  return Prefs::GetInt(Concat("_purchaseUnit_", key), 0);
}

// The key's presence is what counts, not the 1: IsUnlocked asks HasKey, so storing 0 here would
// still read as unlocked.
void SaveLoadManager::SetUnlocked(std::string_view key) { Prefs::SetInt(Concat("is_object_unlocked_", key), 1); }
bool SaveLoadManager::IsUnlocked(std::string_view key) { return Prefs::HasKey(Concat("is_object_unlocked_", key)); }

void SaveLoadManager::SetAutoMerge(bool value) { SetBool("autoMerge", value); }
bool SaveLoadManager::GetAutoMerge() { return GetBool("autoMerge"); }

void SaveLoadManager::SetPurchasable(int32_t id, int32_t level, int64_t price) {
  const std::string index = std::to_string(id);
  Prefs::SetInt(Concat("_purchasable_", index), level);
  // The price is 64-bit and goes in as text, the level as an int; GetPurchasable has to read each
  // back by the same route.
  SetLong(Concat("_purchasablePrice_", index), price);
}

SaveLoadManager::Purchasable SaveLoadManager::GetPurchasable(int32_t id) {
  const std::string index = std::to_string(id);
  return {Prefs::GetInt(Concat("_purchasable_", index), 0), GetLong(Concat("_purchasablePrice_", index), "-1")};
}

void SaveLoadManager::SetLastInterstitialTime(float lastInterTime) {
  Prefs::SetFloat("lastInterstitialTime", lastInterTime);
}

float SaveLoadManager::GetLastInterstitialTime() { return Prefs::GetFloat("lastInterstitialTime", 0.f); }

void SaveLoadManager::SetRateUsShowed() { Prefs::SetInt("rateUs", 1); }
bool SaveLoadManager::IsRateUsShowed() { return GetBool("rateUs"); }

// The enumerator's name leads the key, as in "CoinsRewardIndex".
int32_t SaveLoadManager::GetRewardIndex(CurrencyTypes currencyType) {
  return Prefs::GetInt(Concat(ToString(currencyType), "RewardIndex"), 0);
}

// The first call on a fresh save reads 0 and stores 1; at the top of the int range the index stays
// put.
void SaveLoadManager::IncreaseRewardIndex(CurrencyTypes currencyType) {
  Prefs::SetInt(Concat(ToString(currencyType), "RewardIndex"), OneMore(GetRewardIndex(currencyType)));
}

void SaveLoadManager::SetNextDay(Date date) {
  // chrono's day and month convert to unsigned only, hence the double cast, while year converts to
  // int. The date is stored unchecked; GetNextDay does the validation.
  Prefs::SetInt("next_day", static_cast<int32_t>(static_cast<unsigned>(date.day())));
  Prefs::SetInt("next_month", static_cast<int32_t>(static_cast<unsigned>(date.month())));
  Prefs::SetInt("next_year", static_cast<int32_t>(date.year()));
}

std::optional<SaveLoadManager::Date> SaveLoadManager::GetNextDay() {
  const int32_t day = Prefs::GetInt("next_day", -1);
  // The month and year defaults of 0 lie outside the accepted ranges, so a day stored without its
  // month or year reads as no date.
  const int32_t month = Prefs::GetInt("next_month", 0);
  const int32_t year = Prefs::GetInt("next_year", 0);
  // -1 is the default for an absent day, the normal case before a date has been set.
  if (day == -1) return std::nullopt;
  // Range checks come first: chrono's year, month and day leave out-of-range construction unspecified.
  if (day < 1 || day > 31 || month < 1 || month > 12 || year < 1 || year > 9999) return std::nullopt;
  const Date date{std::chrono::year{year}, std::chrono::month{static_cast<unsigned>(month)},
                  std::chrono::day{static_cast<unsigned>(day)}};
  if (!date.ok()) return std::nullopt;  // 31 April, 29 February of a common year
  return date;
}

void SaveLoadManager::SetPvpRewardCount(int32_t count) { Prefs::SetInt("pvpRewardCount", count); }
// -1 means no count was stored, as distinct from a count of 0.
int32_t SaveLoadManager::GetPvpRewardCount() { return Prefs::GetInt("pvpRewardCount", -1); }
