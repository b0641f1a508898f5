/*
 * Keeps one SQLite connection with three statements compiled once, so repeated writes pay for
 * binding and stepping, not for parsing SQL. A write commits by itself unless Begin and Commit put
 * several into one transaction. Callers clear old files with RemoveStore before opening a RawPrefs
 * and again after destroying it, when its connection no longer holds them.
 */
#pragma once
// The store's yardstick for the benchmarks: the same prefs table, WAL journal and synchronous setting the
// save store uses, driven by hand with raw prepared statements, in files under $FISTLINE_BENCH_DIR (to
// measure a particular disk) or the system's temporary folder.
#include <sqlite3.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace bench {

inline std::filesystem::path BenchDir(const std::string& name) {
  const char* env = std::getenv("FISTLINE_BENCH_DIR");
  std::filesystem::path dir = env ? std::filesystem::path(env) : std::filesystem::temp_directory_path();
  dir /= name;
  std::filesystem::create_directories(dir);
  return dir;
}

// A save file with its log and index.
inline void RemoveStore(const std::filesystem::path& path) {
  for (const char* suffix : {"", "-wal", "-shm"}) {
    std::filesystem::path p = path;
    // += appends without a separator, so library.db becomes library.db-wal; /= would name a file
    // inside a folder. A file that doesn't exist is not an error.
    p += suffix;
    std::filesystem::remove(p);
  }
}

class RawPrefs {
 public:
  explicit RawPrefs(const std::filesystem::path& path) {
    // NOMUTEX leaves out the connection's own locking, so only one thread may use the object at a
    // time.
    sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    sqlite3_exec(db_, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    sqlite3_exec(db_, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    sqlite3_exec(db_, "PRAGMA ignore_check_constraints=ON", nullptr, nullptr, nullptr);
    // The table has to exist before the statements below are prepared, since SQLite resolves table
    // names then.
    sqlite3_exec(db_,
                 "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, kind TEXT NOT NULL CHECK (kind IN "
                 "('int','float','string')), value NOT NULL)",
                 nullptr, nullptr, nullptr);
    sqlite3_prepare_v2(db_, "INSERT OR REPLACE INTO prefs(key, kind, value) VALUES(?1, 'int', ?2)", -1, &writeInt_,
                       nullptr);
    sqlite3_prepare_v2(db_, "INSERT OR REPLACE INTO prefs(key, kind, value) VALUES(?1, 'string', ?2)", -1,
                       &writeText_, nullptr);
    sqlite3_prepare_v2(db_, "SELECT kind, value FROM prefs WHERE key = ?1", -1, &read_, nullptr);
  }
  ~RawPrefs() {
    // Statements go first: sqlite3_close refuses to close a connection that still has unfinalized
    // ones.
    sqlite3_finalize(writeInt_);
    sqlite3_finalize(writeText_);
    sqlite3_finalize(read_);
    sqlite3_close(db_);
  }
  RawPrefs(const RawPrefs&) = delete;
  RawPrefs& operator=(const RawPrefs&) = delete;

  void Begin() { sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr); }
  bool Commit() { return sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK; }
  bool WriteInt(const std::string& key, int32_t value) {
    // SQLITE_STATIC makes SQLite keep the pointer without copying; key outlives the step, and the
    // next call rebinds before stepping again.
    sqlite3_bind_text(writeInt_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    sqlite3_bind_int(writeInt_, 2, value);
    return Step(writeInt_);
  }
  bool WriteText(const std::string& key, const std::string& value) {
    sqlite3_bind_text(writeText_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    sqlite3_bind_text(writeText_, 2, value.data(), static_cast<int>(value.size()), SQLITE_STATIC);
    return Step(writeText_);
  }
  // A missing key reads as 0, the same as a stored 0.
  int32_t ReadInt(const std::string& key) {
    sqlite3_bind_text(read_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    int32_t value = 0;
    // Columns count from 0, so 1 is value, while bound parameters count from 1.
    if (sqlite3_step(read_) == SQLITE_ROW) value = sqlite3_column_int(read_, 1);
    sqlite3_reset(read_);
    return value;
  }

 private:
  static bool Step(sqlite3_stmt* statement) {
    const bool ok = sqlite3_step(statement) == SQLITE_DONE;
    // Without the reset the statement could not be bound again for the next write.
    sqlite3_reset(statement);
    return ok;
  }

  sqlite3* db_ = nullptr;
  sqlite3_stmt* writeInt_ = nullptr;
  sqlite3_stmt* writeText_ = nullptr;
  sqlite3_stmt* read_ = nullptr;
};

}  // namespace bench
