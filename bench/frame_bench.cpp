// A whole headless frame of a real level while the arms punch: the boot scene loads the first level from
// the shipped assets, the start panel is tapped, and then Engine::Frame is timed. Budget: 1 % of a 33 ms
// frame on one core. Run from the repository root or set FISTLINE_ASSETS to the assets directory.
#include "HeadlessGame.h"
#include "engine/ComponentApi.h"
#include "engine/ui/UIEventSystem.h"
#include "game/arm/PlayerAttackBehaviour.h"
#include "game/flow/GameManager.h"

#include <benchmark/benchmark.h>

namespace {

constexpr double kFrameSeconds = 1.0 / 30.0;
// Well before the finish zone shows (30 s into the run), so every timed frame is one of the run itself.
constexpr int kFramesPerRun = 600;

struct LevelRun : bench_support::HeadlessGame {
  LevelRun() : HeadlessGame("frame-bench") { Register(bench_support::FindAssets()); }

  // Opens the saved level and taps its start panel; false when the level screen is not there.
  bool StartRun() {
    world.scenes().LoadNow(0);
    for (int i = 0; i < 3; ++i) world.Frame(kFrameSeconds);
    const auto centre = engine::UIEventSystem::ScreenCenterOf("StartLevel");
    if (!centre) return false;
    world.input().FeedPointerDown(*centre);
    world.Frame(kFrameSeconds);
    world.input().FeedPointerUp();
    world.Frame(kFrameSeconds);
    return GameManager::instance && GameManager::instance->gamestate == GameManager::GameState::InGame;
  }
};

void BM_LevelFrameWithPunchingArms(benchmark::State& state) {
  LevelRun run;
  if (!run.StartRun()) {
    state.SkipWithError("the level did not start (assets not found?)");
    return;
  }
  int frames = 0;
  int punches = 0;
  bool wasPunching = false;
  for (auto _ : state) {
    run.world.Frame(kFrameSeconds);
    const PlayerAttackBehaviour* arms = GameManager::instance ? GameManager::instance->A.get() : nullptr;
    const bool punching = arms && arms->isAttackActive;
    punches += punching && !wasPunching;
    wasPunching = punching;
    if (++frames == kFramesPerRun) {
      state.PauseTiming();
      frames = 0;
      if (!run.StartRun()) {
        state.SkipWithError("the level did not restart");
        break;
      }
      state.ResumeTiming();
    }
  }
  state.counters["punches/s"] =
      benchmark::Counter(static_cast<double>(punches) / (static_cast<double>(state.iterations()) * kFrameSeconds));
}
BENCHMARK(BM_LevelFrameWithPunchingArms)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
