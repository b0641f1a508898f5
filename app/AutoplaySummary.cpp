/*
 * Fills the summary by reading the save through static managers, then prints it as one JSON
 * object. FromSave does all the store access and ToJson uses just the struct's fields, so the text
 * can't differ from what was read.
 */
#include "AutoplaySummary.h"

#include "game/cards/Card.h"
#include "game/economy/CurrencyTypes.h"
#include "game/economy/SaveLoadManager.h"
#include "game/helpers/SerializedList.h"
#include "game/run/YearManager.h"

#include <fmt/format.h>

namespace app {

AutoplaySummary AutoplaySummary::FromSave(int completedLevels, uint64_t frames, const std::string& cardCatalogue) {
  AutoplaySummary s;
  s.levels = completedLevels;
  s.level = SaveLoadManager::GetFakeLevel();
  s.coins = SaveLoadManager::GetCurrency(ToString(CurrencyTypes::Coins));
  s.years = YearManager::GetYear();
  Korvel::Helpers::SerializedList<Korvel::Cards::Card::SaveUnit> saved;
  saved.Load(cardCatalogue + std::string(SaveLoadManager::cardLevels));
  // Level and count are tested together: level 1 with count 0 adds one card, and level 0 with
  // count 0 adds none.
  for (int i = 0; i < saved.Count(); ++i)
    if (saved[i].level > 0 || saved[i].count > 0) ++s.cards;
  s.boughtCardLevel = SaveLoadManager::GetCardCounter(cardCatalogue + std::string(SaveLoadManager::boughtCards)).level;
  s.diamonds = SaveLoadManager::GetCurrency(ToString(CurrencyTypes::Diamond));
  s.frames = frames;
  return s;
}

std::string AutoplaySummary::ToJson() const {
  // Doubled braces print as single ones; values fill the placeholders by position.
  return fmt::format(
      R"({{"levels":{},"level":{},"coins":{},"years":{},"cards":{},"boughtCardLevel":{},"diamonds":{},"frames":{}}})",
      levels, level, coins, years, cards, boughtCardLevel, diamonds, frames);
}

}  // namespace app
