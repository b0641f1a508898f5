// fistline: the game. With a display it opens a window; with --headless (or no display) it runs the
// same game without one, driven by an --input script.
#include "AutoplayLoop.h"
#include "Autopilot.h"
#include "CommandLine.h"
#include "FilePathCheck.h"
#include "GameServices.h"
#include "HeadlessLoop.h"
#include "ScriptedInput.h"
#if FISTLINE_WINDOW
#include "WindowedLoop.h"
#include "engine/platform/SdlFileReader.h"
#include "engine/platform/SdlMain.h"
#include "engine/platform/SdlPrefFolder.h"
#endif

#include "engine/core/AssetFiles.h"
#include "engine/ComponentApi.h"
#include "engine/core/ThreadHandOff.h"
#include "engine/store/KeyValueStore.h"
#include "engine/store/Prefs.h"
#include "engine/store/SaveFileLock.h"
#include "game/cards/CardDB.h"
#include "game/scenes/AssetFile.h"
#include "game/scenes/GameAssets.h"
#include "game/scenes/SpriteCatalog.h"
#include "game/scenes/GameScenes.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <future>
#include <iostream>
#include <memory>
#include <optional>
#include <pthread.h>
#include <unistd.h>

namespace {

std::atomic<bool> gStop{false};
std::atomic<int> gStopSignal{0};

void OnStopSignal(int signal) {
  gStopSignal.store(signal);
  gStop.store(true);
}

// A stop request that comes while the program starts (reading the options, the script, the assets, the save)
// ends the run before its first frame instead of killing the program half-way. The two signals are unblocked
// too: one that a launcher held blocked, or that arrived before main, is still a request to stop.
void InstallStopSignals() {
  std::signal(SIGINT, OnStopSignal);
  std::signal(SIGTERM, OnStopSignal);
  sigset_t stops;
  sigemptyset(&stops);
  sigaddset(&stops, SIGINT);
  sigaddset(&stops, SIGTERM);
  pthread_sigmask(SIG_UNBLOCK, &stops, nullptr);
}

std::filesystem::path ProgramDir() {
  std::error_code ec;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::filesystem::current_path() : exe.parent_path();
}

// The assets folder: --assets, else $FISTLINE_ASSETS, else beside the program (the build links it there).
std::filesystem::path FindAssets(const std::string& given) {
  namespace fs = std::filesystem;
  if (!given.empty()) return given;
#if defined(__ANDROID__)
  return "assets";  // a path inside the package: SDL reads it from the APK
#endif
  if (const char* env = std::getenv("FISTLINE_ASSETS"); env && *env) return env;
  const fs::path dir = ProgramDir();
  for (const fs::path& candidate : {dir / "assets", dir / ".." / "assets", dir / ".." / ".." / "assets"})
    if (fs::exists(candidate / "data" / "levelScreen.json")) return fs::weakly_canonical(candidate);
  return dir / "assets";
}

// What the start-up's worker makes of the asset files: a scene list of its own (the world takes it over once
// the worker is done) and the assets its scenes are built from.
struct RegisteredScenes {
  engine::SceneRegistry scenes;
  std::shared_ptr<const GameAssets> assets;
};

// The sprite catalogue comes by value: the worker gets its own copy and nothing the window thread uses.
RegisteredScenes RegisterScenes(std::filesystem::path assets, SpriteCatalog sprites) {
  RegisteredScenes registered;
  registered.assets = RegisterGameScenes(registered.scenes, assets, sprites);
  return registered;
}

std::unique_ptr<engine::KeyValueStore> OpenStore(std::string path, engine::KeyValueStoreOptions options) {
  return std::make_unique<engine::KeyValueStore>(std::move(path), std::move(options));
}

}  // namespace

int main(int argc, char* argv[]) {
  InstallStopSignals();
#if FISTLINE_WINDOW
  // Assets through SDL's file layer (inside the package on Android); installed before any worker reads one.
  engine::InstallAssetFiles(std::make_unique<engine::SdlFileReader>());
  const app::ParseOutcome parsed = app::ParseCommandLine(argc, argv, [] { return engine::SdlPrefFolder("fistline"); });
#else
  const app::ParseOutcome parsed = app::ParseCommandLine(argc, argv);
#endif
  if (parsed.exit) return parsed.exitCode;
  const app::Options& options = parsed.options;

  for (const auto& [path, option] : {std::pair{options.savePath, "--save"}, std::pair{options.eventsPath, "--events"},
                                     std::pair{options.labelBoxesPath, "--label-boxes"},
                                     std::pair{options.frameLogPath, "--frame-log"}})
    if (const std::string problem = app::CheckWritableFilePath(path, option); !problem.empty()) {
      std::cerr << "fistline: " << problem << "\n";
      return 2;
    }
  // One writer per save: a second copy of the game on the same save stops here, before it reads anything.
  const engine::SaveFileLock saveLock(options.savePath);
  if (saveLock.state() == engine::SaveFileLock::State::TakenByAnother) {
    std::cerr << "fistline: the save file '" << options.savePath << "' is in use by another copy of the game (it "
              << "holds '" << saveLock.lockPath().string() << "'); close that copy first, or give this one its "
              << "own --save PATH\n";
    return 2;
  }
  engine::KeyValueStoreOptions storeOptions;
  if (saveLock.state() == engine::SaveFileLock::State::NotPossible)
    storeOptions.readOnlyReason = "its lock file '" + saveLock.lockPath().string() + "' cannot be made (" +
                                  saveLock.problem() + "), so another copy of the game might be writing it";

  std::unique_ptr<app::ScriptPlayer> script;
  if (!options.inputPath.empty()) {
    app::ScriptParseResult loaded = app::LoadScript(options.inputPath);
    if (!loaded.error.empty()) {
      std::cerr << "fistline: " << loaded.error << "\n";
      return 2;
    }
    script = std::make_unique<app::ScriptPlayer>(std::move(loaded.actions));
  }

#if FISTLINE_WINDOW
  // The autopilot plays without a window: it counts frames, not the clock on the wall.
  const bool windowed = !options.headless && !options.autoplay && app::WindowedLoop::DisplayPresent();
#else
  const bool windowed = false;
#endif
  if (options.measureFrames && !windowed) {
    std::cerr << "fistline: --measure-frames measures drawn frames, so it needs a window (a display, without "
                 "--headless)\n";
    return 2;
  }
  if (!options.labelBoxesPath.empty() && !windowed) {
    std::cerr << "fistline: --label-boxes reports drawn frames, so it needs a window (a display, without "
                 "--headless)\n";
    return 2;
  }
  const std::string labelLogProblem = "fistline: cannot open the --label-boxes file '" + options.labelBoxesPath +
                                      "' for appending\n";
  // Tried before anything opens the save file: a refused start touches none.
  if (!options.labelBoxesPath.empty()) {
    std::FILE* probe = std::fopen(options.labelBoxesPath.c_str(), "a");
    if (!probe) {
      std::cerr << labelLogProblem;
      return 2;
    }
    std::fclose(probe);
  }
  // Opened before anything opens the save file, like the label log: a refused start touches none.
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> frameLog(nullptr, &std::fclose);
  if (!options.frameLogPath.empty()) {
    frameLog.reset(std::fopen(options.frameLogPath.c_str(), "w"));
    if (!frameLog) {
      std::cerr << "fistline: cannot open the --frame-log file '" << options.frameLogPath << "' for writing\n";
      return 2;
    }
  }
  if (options.measureStartup && !windowed) {
    std::cerr << "fistline: --measure-startup times the first presented frame, so it needs a window (a display, "
                 "without --headless)\n";
    return 2;
  }

  engine::Engine world;
  world.screenWidth = options.screenWidth;
  world.screenHeight = options.screenHeight;
  const uint64_t seed = options.seedGiven
                            ? options.seed
                            : static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  engine::Random::InitState(seed);

  // The save file opens on a worker while the assets are read and the window opens (SQLite checks the file
  // and starts its log, a few milliseconds of reads and disk flushes); nothing reads it before the first scene.
  std::future<std::unique_ptr<engine::KeyValueStore>> storeOpening =
      engine::FillAhead(&OpenStore, options.savePath, storeOptions);
  app::InstallGameServices(options.eventsPath);

  const std::filesystem::path assets = FindAssets(options.assetsPath);
  // The sprite catalogue, a small file, is read first in every run: a window's renderer paints the game's
  // pictures from it while the window opens, and the scenes check their sprite names against it, with or
  // without a window.
  SpriteCatalog sprites;
  try {
    sprites = SpriteCatalog::LoadFrom(assets);
  } catch (const AssetError& e) {
    std::cerr << "fistline: " << e.what() << "\n";
    return 2;
  }
  // The level files are read and checked on a worker while the window opens. The worker fills a scene list
  // of its own and reaches nothing of the world, which the window meanwhile gives its screen size and services.
  std::future<RegisteredScenes> scenesRegistered = engine::FillAhead(&RegisterScenes, assets, sprites);

#if FISTLINE_WINDOW
  // The window comes before the first scene, which is laid out for its size (the mixer follows the first frame).
  std::unique_ptr<app::WindowedLoop> window;
  if (windowed) {
    window = std::make_unique<app::WindowedLoop>();
    // Compiled shaders are kept beside the save file, like the event log: a test's or a second player's
    // --save keeps its own.
    const std::filesystem::path programCache =
        std::filesystem::path(options.savePath).parent_path() / "gl-programs.cache";
    if (!options.labelBoxesPath.empty() && !window->OpenLabelLog(options.labelBoxesPath, assets.string())) {
      std::cerr << labelLogProblem;
      return 2;
    }
    if (!window->Open(world, options, assets.string(), programCache.string(), sprites.sheet)) {
      std::cerr << "fistline: cannot open a window (see the line above); --headless runs without one\n";
      return 1;  // the futures wait for their workers as they go
    }
  }
#endif

  std::shared_ptr<const GameAssets> gameAssets;
  try {
    RegisteredScenes registered = scenesRegistered.get();
    world.TakeScenes(std::move(registered.scenes));
    gameAssets = std::move(registered.assets);
  } catch (const AssetError& e) {
    // A bad asset stops the program before any scene runs (a window that opened meanwhile closes again).
    std::cerr << "fistline: " << e.what() << "\n";
#if FISTLINE_WINDOW
    if (window) window->Close(world);
#endif
    return 2;
  }

  const std::unique_ptr<engine::KeyValueStore> store = storeOpening.get();
  engine::Prefs::Bind(store.get());
  world.scenes().LoadNow(0);
  int exitCode = 0;
  std::optional<app::AutoplayResult> autoplay;
  if (options.autoplay) {
    app::Autopilot pilot(options.levels, options.levelLimit);
    app::AutoplayMeasure measure;
    measure.frameLog = frameLog.get();
    autoplay = app::RunAutoplay(world, pilot, options.seconds, gStop, options.measure ? &measure : nullptr);
    if (const std::optional<int> stalled = pilot.stalledLevel()) {
      std::cerr << "fistline: level " << *stalled << " was still being played " << *options.levelLimit
                << " s after its tap (--level-limit)\n";
      exitCode = 1;
    }
  } else
#if FISTLINE_WINDOW
  if (window)
    exitCode = window->Run(world, script.get(), options.seconds, gStop, options.measureStartup, options.measureFrames);
  else
#endif
    app::RunHeadless(world, script.get(), options.seconds, gStop);

  // Every write is committed as it happens; closing the scene first lets its components finish cleanly.
  world.scenes().UnloadActive();
#if FISTLINE_WINDOW
  if (window) window->Close(world);
#endif
  // Read back from the save file once the scene has closed, so the line says what a relaunch will find.
  std::optional<app::AutoplaySummary> summary;
  if (autoplay)
    summary = app::AutoplaySummary::FromSave(autoplay->summary.levels, autoplay->frames,
                                             gameAssets->cards.catalogue->Name());
  engine::Prefs::Unbind();
  // The summary is the last line of the output, after anything the scene's end logged.
  if (summary) std::cout << summary->ToJson() << std::endl;
  if (const int signal = gStopSignal.load())
    std::cerr << "fistline: stopped by " << (signal == SIGINT ? "SIGINT" : "SIGTERM") << "; everything is saved\n";
  return exitCode;
}
