#pragma once
// Test helpers for save files: a temporary folder per test, and a direct SQLite view of the prefs table, so
// tests check what actually reached the file rather than what the store says about itself.
#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>

namespace fistline_test {

// A fresh folder under the system's temporary directory, removed with everything in it at the end of the test.
class TempDir {
 public:
  TempDir() {
    std::random_device seed;
    std::mt19937_64 random(seed());
    for (;;) {
      path_ = std::filesystem::temp_directory_path() / ("fistline-store-test-" + std::to_string(random()));
      if (std::filesystem::create_directory(path_)) break;
    }
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

// One row of the prefs table as stored: its kind column and SQLite's storage type and text of the value.
struct StoredRow {
  std::string kind;
  std::string type;  // "integer", "real" or "text"
  std::string text;
  friend bool operator==(const StoredRow&, const StoredRow&) = default;
};

// Every row of the prefs table of the file at `path`, read through a separate connection.
inline std::map<std::string, StoredRow> ReadRows(const std::filesystem::path& path) {
  std::map<std::string, StoredRow> rows;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    sqlite3_close(db);
    return rows;
  }
  sqlite3_stmt* s = nullptr;
  if (sqlite3_prepare_v2(db, "SELECT key, kind, typeof(value), CAST(value AS TEXT) FROM prefs", -1, &s, nullptr) ==
      SQLITE_OK) {
    while (sqlite3_step(s) == SQLITE_ROW) {
      auto text = [&](int c) {
        const unsigned char* t = sqlite3_column_text(s, c);
        return t ? std::string(reinterpret_cast<const char*>(t), sqlite3_column_bytes(s, c)) : std::string();
      };
      rows[text(0)] = {text(1), text(2), text(3)};
    }
  }
  sqlite3_finalize(s);
  sqlite3_close(db);
  return rows;
}

// Runs SQL against the file at `path` through a separate connection; true when it succeeded.
inline bool ExecSql(const std::filesystem::path& path, const std::string& sql) {
  sqlite3* db = nullptr;
  bool ok = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) == SQLITE_OK &&
            sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
  sqlite3_close(db);
  return ok;
}

inline void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

inline std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace fistline_test
