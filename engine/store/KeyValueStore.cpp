#include "engine/store/KeyValueStore.h"

#include "engine/store/WalCheckpointer.h"

#include <sqlite3.h>

#include <cassert>
#include <climits>
#include <cmath>
#include <cstring>
#include <string>
#include <system_error>
#include <utility>

#include "engine/core/Log.h"

namespace engine {
namespace {

constexpr const char* kCreateTable =
    "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, "
    "kind TEXT NOT NULL CHECK (kind IN ('int','float','string')), value NOT NULL)";

// What each kind is called in the kind column; the order follows KeyValueStore::Kind.
constexpr const char* kKindNames[] = {"int", "float", "string"};

// SQLite binds a null pointer as SQL NULL, and an empty string_view may well carry one. NULL would miss every
// key on a read and break the NOT NULL constraint on a write, so empty text is always bound from a literal.
const char* TextPointer(std::string_view text) { return text.data() ? text.data() : ""; }

int TextLength(std::string_view text) {
  assert(text.size() <= static_cast<size_t>(INT_MAX) && "Store keys and values must be shorter than 2 GB");
  return static_cast<int>(text.size());
}

// Resets the statement when the call that used it ends. A SELECT left un-reset keeps its read transaction
// open, which pins the WAL and stops every checkpoint.
class ResetOnExit {
 public:
  explicit ResetOnExit(sqlite3_stmt* statement) : statement_(statement) {}
  ~ResetOnExit() { sqlite3_reset(statement_); }
  ResetOnExit(const ResetOnExit&) = delete;
  ResetOnExit& operator=(const ResetOnExit&) = delete;

 private:
  sqlite3_stmt* statement_;
};

std::string Lowercase(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

std::string WithoutSpaces(const std::string& text) {
  std::string out;
  for (char c : text)
    if (c != ' ' && c != '\t' && c != '\n' && c != '\r') out += c;
  return out;
}

const char* ColumnText(sqlite3_stmt* statement, int column) {
  const unsigned char* text = sqlite3_column_text(statement, column);
  return text ? reinterpret_cast<const char*>(text) : "";
}

// Runs a statement that returns at most one text row; `out` gets that row's first column.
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

struct OpenAttempt {
  sqlite3* db = nullptr;
  std::string error;  // empty on success
  bool busy = false;  // another connection holds the file: it may be perfectly fine
  bool wal = false;   // the file runs with a write-ahead log, copied back by a checkpointer
};

// Writes between two checkpoints: about 400 kB of log, copied back in a few milliseconds off the main thread.
constexpr uint32_t kWritesPerCheckpoint = 100;

std::string Describe(sqlite3* db, int rc) {
  if (db && sqlite3_errcode(db) == rc) return sqlite3_errmsg(db);
  return sqlite3_errstr(rc);
}

// Checks that an existing prefs table is ours: the three columns, their constraints and the kind check.
std::string CheckPrefsSchema(sqlite3* db) {
  sqlite3_stmt* info = nullptr;
  int rc = sqlite3_prepare_v2(db, "PRAGMA table_info(prefs)", -1, &info, nullptr);
  if (rc != SQLITE_OK) return Describe(db, rc);
  struct Column {
    const char* name;
    const char* type;
    int notNull;
    int pk;
  };
  constexpr Column kExpected[] = {{"key", "text", 1, 1}, {"kind", "text", 1, 0}, {"value", "", 1, 0}};
  int index = 0;
  std::string problem;
  while ((rc = sqlite3_step(info)) == SQLITE_ROW) {
    if (index >= 3) {
      problem = "the prefs table has more than three columns";
      break;
    }
    const Column& want = kExpected[index];
    if (std::strcmp(ColumnText(info, 1), want.name) != 0 || Lowercase(ColumnText(info, 2)) != want.type ||
        sqlite3_column_int(info, 3) != want.notNull || sqlite3_column_int(info, 5) != want.pk) {
      problem = std::string("the prefs table has an unexpected column '") + ColumnText(info, 1) + "'";
      break;
    }
    ++index;
  }
  if (problem.empty() && rc != SQLITE_ROW && rc != SQLITE_DONE) problem = Describe(db, rc);
  sqlite3_finalize(info);
  if (!problem.empty()) return problem;
  if (index != 3) return "the prefs table lacks columns";

  std::string sql;
  rc = QueryText(db, "SELECT sql FROM sqlite_master WHERE type = 'table' AND name = 'prefs'", sql);
  if (rc != SQLITE_OK) return Describe(db, rc);
  if (WithoutSpaces(Lowercase(sql)).find("check(kindin('int','float','string'))") == std::string::npos)
    return "the prefs table does not check its kinds";
  return {};
}

// Opens `path` and makes sure it is a sound store, creating the table in a new or empty database.
OpenAttempt OpenStore(const char* path, int flags, const KeyValueStoreOptions& options) {
  OpenAttempt attempt;
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(path, &db, flags, nullptr);
  auto fail = [&](std::string error) {
    attempt.busy = (sqlite3_errcode(db) & 0xff) == SQLITE_BUSY || (sqlite3_errcode(db) & 0xff) == SQLITE_LOCKED;
    attempt.error = std::move(error);
    sqlite3_close(db);
    return attempt;
  };
  if (rc != SQLITE_OK) return fail(Describe(db, rc));
  sqlite3_extended_result_codes(db, 1);
  sqlite3_busy_timeout(db, options.busyTimeoutMs);

  // Reading the check result is the first read of the file: a file that is not a database fails right here.
  std::string check;
  rc = QueryText(db, "PRAGMA quick_check", check);
  if (rc != SQLITE_OK) return fail(Describe(db, rc));
  if (check != "ok") return fail("quick check failed: " + check);

  std::string prefsSql;
  rc = QueryText(db, "SELECT sql FROM sqlite_master WHERE type = 'table' AND name = 'prefs'", prefsSql);
  if (rc != SQLITE_OK) return fail(Describe(db, rc));
  if (prefsSql.empty()) {
    std::string objectCount;
    rc = QueryText(db, "SELECT count(*) FROM sqlite_master", objectCount);
    if (rc != SQLITE_OK) return fail(Describe(db, rc));
    // A database that holds anything else is some other program's file, not an empty save.
    if (objectCount != "0") return fail("it is a database without a prefs table");
    rc = sqlite3_exec(db, kCreateTable, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return fail(Describe(db, rc));
  } else if (std::string problem = CheckPrefsSchema(db); !problem.empty()) {
    return fail(problem);
  }

  // WAL makes each commit one append; synchronous=NORMAL then keeps commits through a crash of the app.
  std::string mode;
  rc = QueryText(db, "PRAGMA journal_mode=WAL", mode);
  if (rc != SQLITE_OK) return fail(Describe(db, rc));
  rc = sqlite3_exec(db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) return fail(Describe(db, rc));
  if (mode != "wal" && mode != "memory")
    Log::Warning("Save file '{}' runs with journal mode '{}' instead of WAL; writes will be slower.", path, mode);
  if (mode == "wal") {
    // Checkpoints run on the checkpointer's thread; SQLite's own would stall whichever write crossed the line.
    rc = sqlite3_exec(db, "PRAGMA wal_autocheckpoint=0", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return fail(Describe(db, rc));
    attempt.wal = true;
    // The first write after opening creates the log and syncs its header and folder, a flush of the disk
    // or two: done here, while the game starts, and not on the first coin of a run. Writing back the
    // version it already has changes nothing.
    std::string version;
    rc = QueryText(db, "PRAGMA user_version", version);
    if (rc != SQLITE_OK) return fail(Describe(db, rc));
    const std::string rewrite = "PRAGMA user_version = " + std::to_string(std::stoll(version.empty() ? "0" : version));
    rc = sqlite3_exec(db, rewrite.c_str(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return fail(Describe(db, rc));
  }

  attempt.db = db;
  return attempt;
}

bool PathExists(const std::filesystem::path& path) {
  std::error_code ec;
  return std::filesystem::exists(std::filesystem::symlink_status(path, ec));
}

// The first "<file>.corrupt-<n>" that is free, together with the names its journal files would take.
std::filesystem::path NextAsidePath(const std::filesystem::path& path) {
  for (int n = 1;; ++n) {
    std::filesystem::path candidate = path;
    candidate += ".corrupt-" + std::to_string(n);
    std::filesystem::path wal = candidate;
    wal += "-wal";
    if (!PathExists(candidate) && !PathExists(wal)) return candidate;
  }
}

}  // namespace

KeyValueStore::KeyValueStore(std::filesystem::path path, KeyValueStoreOptions options)
    : path_(std::move(path)), options_(options) {
  Open();
}

KeyValueStore::~KeyValueStore() { Close(); }

void KeyValueStore::Close() {
  // Its connection goes first: the last one to close copies the whole log back and removes it.
  checkpointer_.reset();
  for (sqlite3_stmt* s : {statements_.setInt, statements_.setFloat, statements_.setString, statements_.get,
                          statements_.has})
    sqlite3_finalize(s);
  statements_ = {};
  sqlite3_close(db_);
  db_ = nullptr;
}

std::string KeyValueStore::Prepare(sqlite3* db, Statements& statements) {
  struct Entry {
    sqlite3_stmt** slot;
    const char* sql;
  };
  const Entry entries[] = {
      {&statements.setInt, "INSERT OR REPLACE INTO prefs(key, kind, value) VALUES(?1, 'int', ?2)"},
      {&statements.setFloat, "INSERT OR REPLACE INTO prefs(key, kind, value) VALUES(?1, 'float', ?2)"},
      {&statements.setString, "INSERT OR REPLACE INTO prefs(key, kind, value) VALUES(?1, 'string', ?2)"},
      {&statements.get, "SELECT kind, value FROM prefs WHERE key = ?1"},
      {&statements.has, "SELECT 1 FROM prefs WHERE key = ?1"},
  };
  for (const Entry& e : entries) {
    int rc = sqlite3_prepare_v3(db, e.sql, -1, SQLITE_PREPARE_PERSISTENT, e.slot, nullptr);
    if (rc != SQLITE_OK) return Describe(db, rc);
  }
  return {};
}

void KeyValueStore::Open() {
  std::error_code ec;
  if (path_.has_parent_path()) std::filesystem::create_directories(path_.parent_path(), ec);
  // A failure to create the folder shows up as a failure to open the file, which says more.

  const std::string file = path_.string();
  constexpr int kFlags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
  OpenAttempt attempt = OpenStore(file.c_str(), kFlags, options_);
  if (attempt.db) {
    std::string error = Prepare(attempt.db, statements_);
    db_ = attempt.db;
    if (error.empty()) {
      if (attempt.wal) checkpointer_ = std::make_unique<WalCheckpointer>(path_);
      return;
    }
    Close();
    attempt.error = std::move(error);
  }

  if (attempt.busy) {
    // Another program holds the file; it is probably sound, so it is left exactly as it is.
    OpenInMemory(fmt::format("Save file '{}' is locked by another program ({}); progress of this session is kept "
                             "in memory only. Close the other program and restart the game.",
                             file, attempt.error));
    return;
  }
  if (!PathExists(path_)) {
    OpenInMemory(fmt::format("Save file '{}' cannot be created ({}); progress of this session is kept in memory "
                             "only. Check that its folder exists and is writable.",
                             file, attempt.error));
    return;
  }

  // Move the bad file aside with its journals: a stale WAL left beside a fresh file would be replayed into it.
  const std::filesystem::path aside = NextAsidePath(path_);
  std::filesystem::rename(path_, aside, ec);
  if (ec) {
    OpenInMemory(fmt::format("Save file '{}' cannot be used ({}) nor moved aside to '{}' ({}); progress of this "
                             "session is kept in memory only. Check that its folder is writable.",
                             file, attempt.error, aside.string(), ec.message()));
    return;
  }
  movedAside_ = aside;
  for (const char* suffix : {"-wal", "-shm", "-journal"}) {
    std::filesystem::path from = path_, to = aside;
    from += suffix;
    to += suffix;
    if (!PathExists(from)) continue;
    std::filesystem::rename(from, to, ec);
    if (ec) {
      OpenInMemory(fmt::format("Save file '{}' cannot be used ({}); moved it to '{}' but not its journal '{}' ({}); "
                               "progress of this session is kept in memory only.",
                               file, attempt.error, aside.string(), from.string(), ec.message()));
      return;
    }
  }

  OpenAttempt fresh = OpenStore(file.c_str(), kFlags, options_);
  std::string error = fresh.db ? Prepare(fresh.db, statements_) : fresh.error;
  db_ = fresh.db;
  if (error.empty()) {
    if (fresh.wal) checkpointer_ = std::make_unique<WalCheckpointer>(path_);
    Log::Warning("Save file '{}' could not be used ({}); moved it to '{}' and started a fresh save file.", file,
                 attempt.error, aside.string());
    return;
  }
  Close();
  OpenInMemory(fmt::format("Save file '{}' could not be used ({}); moved it to '{}', but a fresh one cannot be "
                           "created ({}); progress of this session is kept in memory only.",
                           file, attempt.error, aside.string(), error));
}

void KeyValueStore::OpenInMemory(const std::string& reason) {
  Log::Error("{}", reason);
  inMemory_ = true;
  OpenAttempt attempt = OpenStore(":memory:", SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX |
                                                  SQLITE_OPEN_MEMORY, options_);
  db_ = attempt.db;
  if (db_ && Prepare(db_, statements_).empty()) return;
  // Out of memory: leave the store empty; every read gives its default and every write reports failure.
  Close();
}

bool KeyValueStore::RunWrite(sqlite3_stmt* statement, std::string_view key) {
  ResetOnExit reset(statement);
  const int rc = sqlite3_step(statement);
  if (rc == SQLITE_DONE) {
    if (checkpointer_ && ++writesSinceCheckpoint_ >= kWritesPerCheckpoint) {
      writesSinceCheckpoint_ = 0;
      checkpointer_->Request();
    }
    return true;
  }
  Log::Error("Save file '{}': could not write key '{}' ({}); it keeps its previous value. Free some storage "
             "space or check the file's permissions.",
             path_.string(), key, Describe(db_, rc));
  return false;
}

bool KeyValueStore::CheckpointNow() {
  if (!checkpointer_) return false;
  writesSinceCheckpoint_ = 0;
  checkpointer_->Request();
  checkpointer_->Drain();
  return true;
}

bool KeyValueStore::SetInt(std::string_view key, int32_t value) {
  if (!db_) return RunWriteWithoutStore(key);
  sqlite3_stmt* s = statements_.setInt;
  sqlite3_bind_text(s, 1, TextPointer(key), TextLength(key), SQLITE_STATIC);
  sqlite3_bind_int(s, 2, value);
  return RunWrite(s, key);
}

bool KeyValueStore::SetFloat(std::string_view key, float value) {
  if (!db_) return RunWriteWithoutStore(key);
  if (std::isnan(value)) {
    Log::Error("Save file '{}': refused to write NaN to key '{}'; it keeps its previous value.", path_.string(),
               key);
    return false;
  }
  sqlite3_stmt* s = statements_.setFloat;
  sqlite3_bind_text(s, 1, TextPointer(key), TextLength(key), SQLITE_STATIC);
  sqlite3_bind_double(s, 2, static_cast<double>(value));
  return RunWrite(s, key);
}

bool KeyValueStore::SetString(std::string_view key, std::string_view value) {
  if (!db_) return RunWriteWithoutStore(key);
  sqlite3_stmt* s = statements_.setString;
  sqlite3_bind_text(s, 1, TextPointer(key), TextLength(key), SQLITE_STATIC);
  sqlite3_bind_text(s, 2, TextPointer(value), TextLength(value), SQLITE_STATIC);
  return RunWrite(s, key);
}

bool KeyValueStore::RunWriteWithoutStore(std::string_view key) const {
  Log::Error("Save file '{}': could not write key '{}' (no store could be opened, not even in memory).",
             path_.string(), key);
  return false;
}

void KeyValueStore::LogReadFailure(std::string_view key, int code) const {
  Log::Error("Save file '{}': could not read key '{}' ({}); using its default.", path_.string(), key,
             Describe(db_, code));
}

bool KeyValueStore::FindValue(std::string_view key, Kind kind) const {
  sqlite3_stmt* s = statements_.get;
  sqlite3_bind_text(s, 1, TextPointer(key), TextLength(key), SQLITE_STATIC);
  const int rc = sqlite3_step(s);
  if (rc == SQLITE_DONE) return false;
  if (rc != SQLITE_ROW) {
    LogReadFailure(key, rc);
    return false;
  }
  if (std::strcmp(ColumnText(s, 0), kKindNames[static_cast<int>(kind)]) != 0) return false;
  // The kind column says what the value should be; a row edited by hand might still disagree.
  const int type = sqlite3_column_type(s, 1);
  switch (kind) {
    case Kind::Int: return type == SQLITE_INTEGER;
    case Kind::Float: return type == SQLITE_FLOAT;
    case Kind::String: return type == SQLITE_TEXT;
  }
  return false;
}

int32_t KeyValueStore::GetInt(std::string_view key, int32_t def) const {
  if (!db_) return def;
  ResetOnExit reset(statements_.get);
  if (!FindValue(key, Kind::Int)) return def;
  const sqlite3_int64 value = sqlite3_column_int64(statements_.get, 1);
  if (value < INT32_MIN || value > INT32_MAX) return def;
  return static_cast<int32_t>(value);
}

float KeyValueStore::GetFloat(std::string_view key, float def) const {
  if (!db_) return def;
  ResetOnExit reset(statements_.get);
  if (!FindValue(key, Kind::Float)) return def;
  return static_cast<float>(sqlite3_column_double(statements_.get, 1));
}

std::string KeyValueStore::GetString(std::string_view key, std::string_view def) const {
  if (!db_) return std::string(def);
  ResetOnExit reset(statements_.get);
  if (!FindValue(key, Kind::String)) return std::string(def);
  const char* text = ColumnText(statements_.get, 1);
  return std::string(text, static_cast<size_t>(sqlite3_column_bytes(statements_.get, 1)));
}

bool KeyValueStore::HasKey(std::string_view key) const {
  if (!db_) return false;
  sqlite3_stmt* s = statements_.has;
  ResetOnExit reset(s);
  sqlite3_bind_text(s, 1, TextPointer(key), TextLength(key), SQLITE_STATIC);
  const int rc = sqlite3_step(s);
  if (rc == SQLITE_ROW) return true;
  if (rc != SQLITE_DONE) LogReadFailure(key, rc);
  return false;
}

}  // namespace engine
