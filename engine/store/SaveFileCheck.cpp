#include "engine/store/SaveFileCheck.h"

#include <sqlite3.h>

#include <string>

namespace engine::store_detail {

const char* const kCreatePrefsTable =
    "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, "
    "kind TEXT NOT NULL CHECK (kind IN ('int','float','string')), value NOT NULL)";

namespace {

const char* ColumnText(sqlite3_stmt* statement, int column) {
  const unsigned char* text = sqlite3_column_text(statement, column);
  return text ? reinterpret_cast<const char*>(text) : "";
}

// Case and spacing are all SQLite lets vary in a stored CREATE statement that means the same table.
std::string Normalized(const std::string& sql) {
  std::string out;
  for (char c : sql) {
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r') continue;
    out += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  }
  return out;
}

FileCheck Failed(sqlite3* db, int rc) {
  FileCheck check;
  check.verdict = IsCorruptionCode(rc) ? FileVerdict::Corrupt : FileVerdict::Unreadable;
  check.problem = Describe(db, rc);
  check.code = rc;
  return check;
}

FileCheck Corrupt(std::string problem) {
  FileCheck check;
  check.verdict = FileVerdict::Corrupt;
  check.problem = std::move(problem);
  return check;
}

// The schema must be exactly the game's: its prefs table with the index of its primary key. A trigger, a view,
// an index or a table of anyone else's would change what a write does, or means the file is not a save file.
// The statistics tables that SQLite's own ANALYZE adds are harmless.
FileCheck CheckSchema(sqlite3* db) {
  sqlite3_stmt* s = nullptr;
  int rc = sqlite3_prepare_v2(db, "SELECT type, name, tbl_name, sql FROM sqlite_master", -1, &s, nullptr);
  if (rc != SQLITE_OK) return Failed(db, rc);
  bool hasTable = false;
  bool hasKeyIndex = false;
  int objects = 0;
  std::string problem;
  while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
    ++objects;
    const std::string type = ColumnText(s, 0), name = ColumnText(s, 1), table = ColumnText(s, 2);
    if (type == "table" && name == "prefs") {
      if (Normalized(ColumnText(s, 3)) != Normalized(kCreatePrefsTable)) {
        problem = "its prefs table is not the one the game makes";
        break;
      }
      hasTable = true;
    } else if (type == "index" && name == "sqlite_autoindex_prefs_1" && table == "prefs" &&
               sqlite3_column_type(s, 3) == SQLITE_NULL) {
      hasKeyIndex = true;
    } else if (type == "table" && name.rfind("sqlite_stat", 0) == 0) {
      continue;
    } else {
      problem = "it holds a " + type + " named '" + name + "' that the game never makes";
      break;
    }
  }
  if (problem.empty() && rc != SQLITE_ROW && rc != SQLITE_DONE) {
    FileCheck failed = Failed(db, rc);
    sqlite3_finalize(s);
    return failed;
  }
  sqlite3_finalize(s);
  if (!problem.empty()) return Corrupt(problem);
  if (objects == 0) return {FileVerdict::Empty, {}, 0};
  if (!hasTable) return Corrupt("it is a database without a prefs table");
  if (!hasKeyIndex) return Corrupt("its prefs table lacks the index of its keys");
  return {FileVerdict::Sound, {}, 0};
}

}  // namespace

bool IsCorruptionCode(int rc) {
  const int primary = rc & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

std::string Describe(sqlite3* db, int rc) {
  if (db && (sqlite3_extended_errcode(db) == rc || sqlite3_errcode(db) == rc)) return sqlite3_errmsg(db);
  return sqlite3_errstr(rc);
}

int QueryText(sqlite3* db, const char* sql, std::string& out) {
  sqlite3_stmt* statement = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
  if (rc != SQLITE_OK) return rc;
  rc = sqlite3_step(statement);
  if (rc == SQLITE_ROW) {
    out = ColumnText(statement, 0);
    rc = SQLITE_OK;
  } else if (rc == SQLITE_DONE) {
    out.clear();
    rc = SQLITE_OK;
  }
  sqlite3_finalize(statement);
  return rc;
}

FileCheck CheckSaveFile(sqlite3* db) {
  // The check is the first read of the file: a file that is not a database fails right here. A save holds a
  // few hundred rows, so the full check (indexes against their table too) costs well under a millisecond.
  std::string result;
  int rc = QueryText(db, "PRAGMA integrity_check(1)", result);
  if (rc != SQLITE_OK) return Failed(db, rc);
  if (result != "ok") return Corrupt("its integrity check failed: " + result);
  return CheckSchema(db);
}

}  // namespace engine::store_detail
