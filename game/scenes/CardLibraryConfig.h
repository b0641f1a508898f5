#pragma once
// The card library's designer data, from assets/data/cards.json: the catalogue (every card, commonest
// first, each card's `_id` its index), the equip slots' opening levels, the two pack offers and the shape of
// the draw.
#include "game/cards/CardDB.h"
#include "game/economy/CurrencyTypes.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

class AssetNode;

struct CardLibraryConfig {
  // The catalogue as the file gives it; each scene plays on its own Clone().
  std::shared_ptr<const Korvel::Cards::CardDB> catalogue = std::make_shared<Korvel::Cards::CardDB>();
  std::vector<int32_t> slotUnlockStages{1, 3, 6, 10};  // one slot each, in display order
  CurrencyTypes buyCurrencyType = CurrencyTypes::Coins;
  int32_t buyAmount1 = 5;
  int64_t buyPrice1 = 300;
  int32_t buyAmount2 = 25;
  int64_t buyPrice2 = 1200;
  float randomRange = 0.15f;
  float maxBoughtCardPosition = 0.75f;

  // Throws AssetError naming the file and field.
  static CardLibraryConfig Load(const std::filesystem::path& file);
  static CardLibraryConfig Read(const AssetNode& root);  // the file already parsed
};
