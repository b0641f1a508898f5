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

#include "engine/store/KeyValueStore.h"

namespace {

std::filesystem::path BenchDir() {
  const char* env = std::getenv("FISTLINE_BENCH_DIR");
  std::filesystem::path dir = env ? std::filesystem::path(env) : std::filesystem::temp_directory_path();
  dir /= "fistline-store-bench";
  std::filesystem::create_directories(dir);
  return dir;
}

void RemoveStore(const std::filesystem::path& path) {
  for (const char* suffix : {"", "-wal", "-shm"}) {
    std::filesystem::path p = path;
    p += suffix;
    std::filesystem::remove(p);
  }
}

// The same table and settings the store uses, driven by hand.
class RawStore {
 public:
  explicit RawStore(const std::filesystem::path& path) {
    sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    sqlite3_exec(db_, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    sqlite3_exec(db_, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    sqlite3_exec(db_,
                 "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, kind TEXT NOT NULL CHECK (kind IN "
                 "('int','float','string')), value NOT NULL)",
                 nullptr, nullptr, nullptr);
    sqlite3_prepare_v2(db_, "INSERT OR REPLACE INTO prefs(key, kind, value) VALUES(?1, 'int', ?2)", -1, &write_,
                       nullptr);
    sqlite3_prepare_v2(db_, "SELECT kind, value FROM prefs WHERE key = ?1", -1, &read_, nullptr);
  }
  ~RawStore() {
    sqlite3_finalize(write_);
    sqlite3_finalize(read_);
    sqlite3_close(db_);
  }
  bool Write(const std::string& key, int32_t value) {
    sqlite3_bind_text(write_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    sqlite3_bind_int(write_, 2, value);
    const bool ok = sqlite3_step(write_) == SQLITE_DONE;
    sqlite3_reset(write_);
    return ok;
  }
  int32_t Read(const std::string& key) {
    sqlite3_bind_text(read_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    int32_t value = 0;
    if (sqlite3_step(read_) == SQLITE_ROW) value = sqlite3_column_int(read_, 1);
    sqlite3_reset(read_);
    return value;
  }

 private:
  sqlite3* db_ = nullptr;
  sqlite3_stmt* write_ = nullptr;
  sqlite3_stmt* read_ = nullptr;
};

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
    RawStore raw(path);
    int32_t value = 0;
    for (auto _ : state) benchmark::DoNotOptimize(raw.Write(kKey, ++value));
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
    RawStore raw(path);
    raw.Write(kKey, 42);
    for (auto _ : state) benchmark::DoNotOptimize(raw.Read(kKey));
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
