// The level loader fed with fuzzed file text. A level it accepts must be one that can end: every place
// within the track's limits, and no more track objects than the cap.
#include "AssetFuzz.h"

#include "game/scenes/LevelData.h"

#include <cmath>
#include <cstdlib>

namespace {

void Require(bool holds) {
  if (!holds) std::abort();
}

bool Within(float v, float limit) { return std::isfinite(v) && std::fabs(v) <= limit; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto level = FuzzAssetText<LevelData>(data, size, "level.json", [](const AssetNode& root) { return LevelData::Read(root); });
  if (!level) return 0;
  using L = LevelLimits;
  Require(level->gates.size() + level->bombs.size() + level->golds.size() + static_cast<size_t>(level->finish.count) <=
          L::kMaxTrackObjects);
  Require(level->finishZone.z >= L::kNearestFinishZ && level->finishZone.z <= L::kFarthestZ);
  Require(level->finishZone.y >= L::kLowest && level->finishZone.y <= L::kHighest);
  Require(Within(level->finishZone.x, L::kCentreLateral) && Within(level->playerPosition.x, L::kCentreLateral));
  Require(level->finish.spacing >= L::kMinSpacing && level->finish.spacing <= L::kMaxSpacing);
  Require(level->finish.scale >= L::kMinScale && level->finish.scale <= L::kMaxScale);
  Require(!level->finish.lanes.empty() && level->finish.lanes.size() <= L::kMaxLanes);
  for (float lane : level->finish.lanes) Require(Within(lane, L::kLateral));
  for (const auto* list : {&level->bombs, &level->golds})
    for (const LevelData::Pickup& p : *list) Require(Within(p.x, L::kLateral) && p.z >= 0 && p.z <= L::kFarthestZ);
  for (const LevelData::Gate& g : level->gates) Require(Within(g.x, L::kLateral) && g.z >= 0 && g.z <= L::kFarthestZ);
  return 0;
}
