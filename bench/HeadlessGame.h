#pragma once
// The game's real scenes in a headless world for benchmarks: a temporary save file, the recording services,
// and the scenes registered from an assets folder (FISTLINE_ASSETS, else the repository's, looked up from
// the working directory).
#include "engine/ComponentApi.h"
#include "engine/services/RecordingAnalytics.h"
#include "engine/services/RecordingHaptics.h"
#include "engine/services/RecordingNumberPopup.h"
#include "engine/services/RecordingSocialSdk.h"
#include "engine/store/KeyValueStore.h"
#include "engine/store/Prefs.h"
#include "game/scenes/GameScenes.h"
#include "game/scenes/SpriteCatalog.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

namespace bench_support {

inline std::filesystem::path FindAssets() {
  if (const char* env = std::getenv("FISTLINE_ASSETS")) return env;
  for (const char* candidate : {"assets", "../assets", "../../assets", "../../../assets"})
    if (std::filesystem::exists(std::filesystem::path(candidate) / "data" / "arms.json")) return candidate;
  return "assets";
}

struct HeadlessGame {
  std::filesystem::path dir;
  std::unique_ptr<engine::KeyValueStore> store;
  engine::Engine world;

  // A fresh folder for the save file (and whatever else the benchmark writes), removed at the end.
  explicit HeadlessGame(const std::string& name) {
    dir = std::filesystem::temp_directory_path() / ("fistline-" + name + "-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
  }
  ~HeadlessGame() {
    if (store) {
      world.scenes().UnloadActive();
      engine::Prefs::Unbind();
      store.reset();
    }
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  void Register(const std::filesystem::path& assets) {
    store = std::make_unique<engine::KeyValueStore>(dir / "save.db");
    world.MakeCurrent();
    engine::Prefs::Bind(store.get());
    engine::RecordingAnalytics::Install();
    engine::RecordingHaptics::Install();
    engine::RecordingSocialSdk::Install();
    engine::RecordingNumberPopup::Install();
    RegisterGameScenes(world.scenes(), assets, SpriteCatalog::LoadFrom(assets));
  }
};

}  // namespace bench_support
