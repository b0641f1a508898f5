#pragma once
// The one-line summary an autoplay run ends with: what the save file holds once the run is over, read back
// from the store (so it says what a relaunch will find), plus the run's own counts.
#include <cstdint>
#include <string>

namespace app {

struct AutoplaySummary {
  int levels = 0;      // levels completed during this run
  int level = 0;       // the level number shown now ("fakeLevel")
  int64_t coins = 0;   // the coin balance
  int32_t years = 0;   // the saved years
  int cards = 0;               // cards of the collection received at least once
  int32_t boughtCardLevel = 0;  // the saved level of the pack draws
  int64_t diamonds = 0;        // the diamond balance
  uint64_t frames = 0;

  // The state of the save file now; the collection's keys start with the catalogue's name.
  static AutoplaySummary FromSave(int completedLevels, uint64_t frames, const std::string& cardCatalogue);
  // {"levels":…,"level":…,"coins":…,"years":…,"cards":…,"boughtCardLevel":…,"diamonds":…,"frames":…}
  std::string ToJson() const;
};

}  // namespace app
