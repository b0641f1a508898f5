// The save store against the cheapest SQLite can do for the same work: a raw prepared statement in
// autocommit, same table, same WAL journal and synchronous setting, files in the same folder. The store's
// budget is 1.2x the raw figure for both the write and the read.
//
// The files go to $FISTLINE_BENCH_DIR when set (to measure a particular disk), else the system's temporary
// folder.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "RawPrefs.h"
#include "engine/store/KeyValueStore.h"

namespace {

using bench::RemoveStore;

std::filesystem::path BenchDir() { return bench::BenchDir("fistline-store-bench"); }

const std::string kKey = "Currency_Coins";

void BM_StoreSetInt(benchmark::State& state) {
  const auto path = BenchDir() / "store.db";
  RemoveStore(path);
  {
    engine::KeyValueStore store(path);
    int32_t value = 0;
    for (auto _ : state) benchmark::DoNotOptimize(store.SetInt(kKey, ++value));
  }
  RemoveStore(path);
}

void BM_RawSetInt(benchmark::State& state) {
  const auto path = BenchDir() / "raw.db";
  RemoveStore(path);
  {
    bench::RawPrefs raw(path);
    int32_t value = 0;
    for (auto _ : state) benchmark::DoNotOptimize(raw.WriteInt(kKey, ++value));
  }
  RemoveStore(path);
}

void BM_StoreGetInt(benchmark::State& state) {
  const auto path = BenchDir() / "store.db";
  RemoveStore(path);
  {
    engine::KeyValueStore store(path);
    store.SetInt(kKey, 42);
    for (auto _ : state) benchmark::DoNotOptimize(store.GetInt(kKey));
  }
  RemoveStore(path);
}

void BM_RawGetInt(benchmark::State& state) {
  const auto path = BenchDir() / "raw.db";
  RemoveStore(path);
  {
    bench::RawPrefs raw(path);
    raw.WriteInt(kKey, 42);
    for (auto _ : state) benchmark::DoNotOptimize(raw.ReadInt(kKey));
  }
  RemoveStore(path);
}

// Pairs side by side, so the ratio reads off adjacent lines.
BENCHMARK(BM_RawSetInt);
BENCHMARK(BM_StoreSetInt);
BENCHMARK(BM_RawGetInt);
BENCHMARK(BM_StoreGetInt);

}  // namespace

BENCHMARK_MAIN();
