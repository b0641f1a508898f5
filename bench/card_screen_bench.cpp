// Opening the card screen with 100 cards in the catalogue, headless: the level screen stands, then the card
// screen's scene is built (the level's torn down) and its first frame runs, where the collection makes its
// 100 card views. Budget: 3 ms. The catalogue is the shipped one, its cards repeated up to 100 under new IDs
// in a copy of the assets.
//
//   card_screen_bench                        the benchmark (run from the repository root, or set FISTLINE_ASSETS)
//   card_screen_bench --make-assets DIR      only writes that copy of the assets to DIR (for bench/cards_window.sh)
#include "HeadlessGame.h"
#include "ManyCardAssets.h"
#include "engine/ComponentApi.h"
#include "game/cards/CardsHandler.h"
#include "game/flow/CardScreen.h"
#include "game/flow/InGameUI.h"

#include <benchmark/benchmark.h>
#include <cstring>
#include <filesystem>
#include <iostream>

namespace fs = std::filesystem;

namespace {

constexpr double kFrameSeconds = 1.0 / 30.0;
constexpr int kCards = 100;

struct CardScreenRun : bench_support::HeadlessGame {
  int cardScreen = 0;
  bool ready = false;

  CardScreenRun() : HeadlessGame("card-bench") {
    if (!bench_support::MakeManyCardAssets(bench_support::FindAssets(), dir / "assets", kCards)) return;
    Register(dir / "assets");
    world.scenes().LoadNow(0);
    for (int i = 0; i < 3; ++i) world.Frame(kFrameSeconds);
    if (!InGameUI::instance) return;
    cardScreen = CardScreen::BuildIndex(InGameUI::instance->levelCountOfGame);
    ready = true;
  }
};

void BM_OpenCardScreenWith100Cards(benchmark::State& state) {
  CardScreenRun run;
  if (!run.ready) {
    state.SkipWithError("the level screen did not open (assets not found?)");
    return;
  }
  size_t views = 0;
  for (auto _ : state) {
    state.PauseTiming();
    run.world.scenes().LoadNow(1);
    run.world.Frame(kFrameSeconds);
    state.ResumeTiming();
    run.world.scenes().LoadNow(run.cardScreen);
    run.world.Frame(kFrameSeconds);
    state.PauseTiming();
    const Korvel::Cards::CardsHandler* cards = Korvel::Cards::CardsHandler::GetInstance();
    views = cards ? cards->spawnedCards.size() : 0;
    state.ResumeTiming();
  }
  if (views != static_cast<size_t>(kCards)) state.SkipWithError("the card screen did not make one view per card");
  state.counters["card views"] = static_cast<double>(views);
}
BENCHMARK(BM_OpenCardScreenWith100Cards)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--make-assets") == 0) {
    if (bench_support::MakeManyCardAssets(bench_support::FindAssets(), argv[2], kCards)) return 0;
    std::cerr << "card_screen_bench: cannot write the assets copy to " << argv[2] << "\n";
    return 1;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
