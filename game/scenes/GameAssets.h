#pragma once
// Everything the scenes are built from, read and validated once at start-up (a bad file stops the
// program before the first frame). Each subsystem adds its own tunables here and loads them in Load().
#include "game/scenes/ArmsConfig.h"
#include "game/scenes/LevelData.h"
#include "game/scenes/LevelScreenConfig.h"
#include "game/scenes/SoundCatalog.h"
#include "game/scenes/SpriteCatalog.h"
#include "game/scenes/SteeringConfig.h"
#include "game/scenes/YearPanelConfig.h"
#include "game/scenes/CurrencyConfig.h"
#include "game/scenes/CardLibraryConfig.h"
#include "game/scenes/CardScreenConfig.h"
#include "game/stats/StatsDB.h"

#include <filesystem>
#include <memory>
#include <vector>

struct GameAssets {
  std::filesystem::path dir;
  LevelScreenConfig levelScreen;
  SoundCatalog sounds;
  SpriteCatalog sprites;
  SteeringConfig steering;
  ArmsConfig arms;
  YearPanelConfig years;
  CurrencyConfig currencies;
  CardLibraryConfig cards;
  // Shared and mutable: the stat records carry their current level, seen by every reader at once.
  std::shared_ptr<Korvel::Stats::StatsDB> stats;
  CardScreenConfig cardScreen;
  std::vector<LevelData> levels;  // levels[k - 1] is assets/levels/levelK.json

  // Throws AssetError naming the file, the field and what was expected. Every sprite a data file names must
  // be one of `sprites`, the catalogue the renderer draws (SpriteCatalog::LoadFrom(assetsDir), read by the
  // caller: a window paints it before the other files are read).
  static std::shared_ptr<const GameAssets> Load(const std::filesystem::path& assetsDir, const SpriteCatalog& sprites);
};
