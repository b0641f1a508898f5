// The card library's budgets, each beside its yardstick:
// - one Save() of the whole collection (100 cards, four slots) against writing the same two JSON texts and
//   two ints with raw prepared SQLite statements in autocommit (same table, WAL journal and synchronous
//   setting): budget 1.2 x;
// - the busiest frame of a 50-card reveal, headless (every frame from the purchase to the panel's hiding,
//   one reveal per iteration; the iteration's time is its slowest frame on the thread's processor clock, so
//   ticks the system gives to other programs do not count; the slowest wall-clock frame is reported beside
//   it): budget 0.66 ms (2 % of 33 ms);
// - building the library with 100 cards and running its first two frames (the collection starts on the
//   second): reported beside the card screen's 3 ms budget for opening.
// The files go to $FISTLINE_BENCH_DIR when set, else the system's temporary folder.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "CardLibraryWorld.h"
#include "RawPrefs.h"
#include "engine/ComponentApi.h"
#include "engine/core/ThreadClock.h"
#include "game/cards/CardsHandler.h"
#include "game/helpers/SerializedList.h"

namespace fs = std::filesystem;
using Korvel::Cards::Card;
using Korvel::Cards::CardsHandler;

namespace {

using bench::RemoveStore;
using bench::BenchDir;
using bench::LibraryWorld;

void BM_RawCollectionWrite(benchmark::State& state) {
  // The texts a 100-card collection with copies and levels saves, made once beforehand.
  Korvel::Helpers::SerializedList<Card::SaveUnit> levels;
  for (int k = 0; k < 100; ++k) levels.Add(Card::SaveUnit(k, k % 17, k % 9));
  const std::string levelText = levels.ToJsonText();
  const std::string slotText = R"({"list":[12,-1,40,7]})";
  const fs::path path = BenchDir("fistline-cards-bench") / "raw.db";
  RemoveStore(path);
  {
    bench::RawPrefs raw(path);
    int32_t value = 0;
    for (auto _ : state) {
      ++value;
      // One transaction, as the collection saves its four values together.
      raw.Begin();
      benchmark::DoNotOptimize(raw.WriteText("BenchCardLevels", levelText));
      benchmark::DoNotOptimize(raw.WriteInt("BenchBoughtCardscount", value));
      benchmark::DoNotOptimize(raw.WriteInt("BenchBoughtCardslevel", value));
      benchmark::DoNotOptimize(raw.WriteText("BenchEquippedCards", slotText));
      benchmark::DoNotOptimize(raw.Commit());
    }
  }
  RemoveStore(path);
}

void BM_CollectionSave(benchmark::State& state) {
  LibraryWorld lib(100);
  lib.Open();
  lib.world.Frame(1.0 / 30.0);
  CardsHandler& h = *lib.handler;
  for (int k = 0; k < 100; ++k) h.GetCard(k)->Load(Card::SaveUnit(k, k % 17, k % 9));
  for (auto _ : state) {
    ++h.boughtCardCounter;
    h.Save();
  }
}

void BM_RevealBusiestFrame(benchmark::State& state) {
  LibraryWorld lib(100);
  lib.Open();
  lib.world.Frame(1.0 / 30.0);
  CardsHandler& h = *lib.handler;
  double slowestOverall = 0;
  double slowestWall = 0;
  for (auto _ : state) {
    h.BuyCards(50);
    double slowest = 0;
    int frames = 0;
    bool closed = false;
    while (h.IsRevealing() && frames < 2000) {
      if (!closed && h.boughtCardButton && h.boughtCardButton->activeSelf()) {
        h.CloseBoughtCardPanel();
        closed = true;
      }
      const auto wallBegin = std::chrono::steady_clock::now();
      const double cpuBegin = engine::ThreadCpuSeconds();
      lib.world.Frame(1.0 / 30.0);
      const double cpu = engine::ThreadCpuSeconds() - cpuBegin;
      const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallBegin).count();
      slowest = std::max(slowest, cpu);
      slowestWall = std::max(slowestWall, wall);
      ++frames;
    }
    state.SetIterationTime(slowest);
    slowestOverall = std::max(slowestOverall, slowest);
  }
  state.counters["slowest_cpu_ms"] = slowestOverall * 1e3;
  state.counters["slowest_wall_ms"] = slowestWall * 1e3;
}

void BM_OpenLibrary(benchmark::State& state) {
  LibraryWorld lib(100);
  for (auto _ : state) {
    lib.Open();
    lib.world.Frame(1.0 / 30.0);
  }
}

// Pairs side by side, so the ratio reads off adjacent lines.
BENCHMARK(BM_RawCollectionWrite);
BENCHMARK(BM_CollectionSave);
BENCHMARK(BM_RevealBusiestFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_OpenLibrary)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
