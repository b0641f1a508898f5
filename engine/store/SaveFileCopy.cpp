#include "engine/store/SaveFileCopy.h"

#include <sqlite3.h>

#include <filesystem>
#include <span>
#include <string>
#include <system_error>

#include "engine/store/SaveFileCheck.h"

namespace engine::store_detail {
namespace {

// A file name as an SQLite URI, so that options can follow it; '%', '?' and '#' would end or change the name.
std::string FileUri(const std::string& file, const char* query) {
  std::string uri = "file:";
  for (char c : file) {
    if (c == '%' || c == '?' || c == '#') {
      constexpr char kHex[] = "0123456789abcdef";
      const auto byte = static_cast<unsigned char>(c);
      uri += '%';
      uri += kHex[byte >> 4];
      uri += kHex[byte & 15];
    } else {
      uri += c;
    }
  }
  return uri + "?" + query;
}

}  // namespace

std::string CopyRows(const std::string& file, sqlite3* memory, bool& corrupt) {
  corrupt = false;
  // Without a log beside it, the file alone is the whole save: read as unchanging, SQLite adds no files to
  // its folder. With a log (the last session was killed), the log's commits are part of the save, and reading
  // them needs the log's index; in a read-only folder that may not be possible, and the file alone still
  // holds everything but the log's last commits.
  std::error_code ec;
  const bool hasLog = std::filesystem::file_size(file + "-wal", ec) > 0 && !ec;
  const char* const withLog[] = {"mode=ro", "mode=ro&immutable=1"};
  const char* const withoutLog[] = {"mode=ro&immutable=1"};
  std::string error;
  for (const char* query : hasLog ? std::span<const char* const>(withLog) : std::span<const char* const>(withoutLog)) {
    sqlite3* source = nullptr;
    const std::string uri = FileUri(file, query);
    int rc = sqlite3_open_v2(uri.c_str(), &source, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX,
                             nullptr);
    if (rc != SQLITE_OK) {
      error = Describe(source, rc);
      sqlite3_close(source);
      continue;
    }
    sqlite3_extended_result_codes(source, 1);
    const FileCheck check = CheckSaveFile(source);
    if (check.verdict == FileVerdict::Empty) {
      sqlite3_close(source);
      return {};
    }
    if (check.verdict != FileVerdict::Sound) {
      error = check.problem;
      corrupt = check.verdict == FileVerdict::Corrupt;
      sqlite3_close(source);
      if (corrupt) return error;
      continue;
    }
    sqlite3_stmt* read = nullptr;
    sqlite3_stmt* insert = nullptr;
    rc = sqlite3_prepare_v2(source, "SELECT key, kind, value FROM prefs", -1, &read, nullptr);
    if (rc == SQLITE_OK)
      rc = sqlite3_prepare_v2(memory, "INSERT INTO prefs(key, kind, value) VALUES(?1, ?2, ?3)", -1, &insert, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_exec(memory, "BEGIN", nullptr, nullptr, nullptr);
    while (rc == SQLITE_OK && (rc = sqlite3_step(read)) == SQLITE_ROW) {
      for (int column = 0; column < 3; ++column)
        sqlite3_bind_value(insert, column + 1, sqlite3_column_value(read, column));
      rc = sqlite3_step(insert);
      sqlite3_reset(insert);
      rc = rc == SQLITE_DONE ? SQLITE_OK : rc;
    }
    const bool copied = rc == SQLITE_DONE;
    if (!copied) error = Describe(source, rc);
    corrupt = IsCorruptionCode(rc);
    sqlite3_finalize(read);
    sqlite3_finalize(insert);
    sqlite3_close(source);
    sqlite3_exec(memory, copied ? "COMMIT" : "ROLLBACK", nullptr, nullptr, nullptr);
    if (copied || corrupt) return copied ? std::string() : error;
  }
  return error;
}

}  // namespace engine::store_detail
