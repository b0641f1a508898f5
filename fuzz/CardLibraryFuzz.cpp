// The card catalogue's loader (cards.json) fed with fuzzed file text. A catalogue it accepts is one the
// collection can index by ID and draw from: cards at their places, commonest first, each with a glyph.
#include "AssetFuzz.h"

#include "game/scenes/CardLibraryConfig.h"

#include <cmath>
#include <cstdlib>

namespace {

void Require(bool holds) {
  if (!holds) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto config = FuzzAssetText<CardLibraryConfig>(data, size, "cards.json",
                                                       [](const AssetNode& root) { return CardLibraryConfig::Read(root); });
  if (!config) return 0;
  const auto& cards = config->catalogue->cards;
  Require(!cards.empty());
  for (size_t k = 0; k < cards.size(); ++k) {
    const auto& card = cards[k];
    Require(card && card->ID() == static_cast<int>(k));
    Require(k == 0 || cards[k - 1]->Rarity() <= card->Rarity());
    Require(!card->Icon().glyph.empty());
    Require(std::isfinite(card->Damage()) && std::isfinite(card->Defence()) && std::isfinite(card->Effect()));
  }
  Require(!config->slotUnlockStages.empty());
  Require(config->buyAmount1 >= 1 && config->buyAmount2 >= 1 && config->buyPrice1 >= 0 && config->buyPrice2 >= 0);
  return 0;
}
