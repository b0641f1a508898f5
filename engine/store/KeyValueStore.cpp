#include "engine/store/KeyValueStore.h"

#include "engine/store/WalCheckpointer.h"

#include <sqlite3.h>

#include <unistd.h>

#include <cassert>
#include <cerrno>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <system_error>
#include <utility>

#include "engine/core/Log.h"
#include "engine/store/SaveFileCheck.h"
#include "engine/store/SaveFileCopy.h"
#include "engine/store/SaveFileMoveAside.h"

namespace engine {
namespace {

using store_detail::CheckSaveFile;
using store_detail::CopyRows;
using store_detail::Describe;
using store_detail::FileCheck;
using store_detail::FileVerdict;
using store_detail::IsCorruptionCode;
using store_detail::kCreatePrefsTable;
using store_detail::MoveAside;
using store_detail::MoveAsideResult;
using store_detail::PathExists;
using store_detail::QueryText;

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

const char* ColumnText(sqlite3_stmt* statement, int column) {
  const unsigned char* text = sqlite3_column_text(statement, column);
  return text ? reinterpret_cast<const char*>(text) : "";
}

struct OpenAttempt {
  sqlite3* db = nullptr;
  std::string error;     // empty on success
  bool corrupt = false;  // SQLite says the file's bytes are bad: the one case in which it is moved aside
  bool wal = false;      // the file runs with a write-ahead log, copied back by a checkpointer
};

// Writes between two checkpoints: about 400 kB of log, copied back in a few milliseconds off the main thread.
constexpr uint32_t kWritesPerCheckpoint = 100;
// Pages of log past which the store copies it back on its own connection when the checkpointer has not: SQLite's
// own threshold. Each commit looks its pages up in the log's index, where every earlier version of the same
// page lies in its way, so a log left to grow makes every write slower.
constexpr int kLogFramesCopiedHere = 1000;
// Checkpoints that ran on the store's own connection without getting the log short, allowed per hundred writes.
constexpr int kCopiesHerePerRound = 3;

// Opens `path` and makes sure it is a sound store, creating the table in a new or empty database.
OpenAttempt OpenStore(const char* path, int flags, const KeyValueStoreOptions& options) {
  OpenAttempt attempt;
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(path, &db, flags, nullptr);
  auto fail = [&](std::string error, bool corrupt) {
    attempt.error = std::move(error);
    attempt.corrupt = corrupt;
    sqlite3_close(db);
    return attempt;
  };
  auto failCode = [&](int code) { return fail(Describe(db, code), IsCorruptionCode(code)); };
  if (rc != SQLITE_OK) return failCode(rc);
  sqlite3_extended_result_codes(db, 1);
  sqlite3_busy_timeout(db, options.busyTimeoutMs);

  const FileCheck check = CheckSaveFile(db);
  switch (check.verdict) {
    case FileVerdict::Corrupt: return fail(check.problem, true);
    case FileVerdict::Unreadable: return fail(check.problem, false);
    case FileVerdict::Empty:
      rc = sqlite3_exec(db, kCreatePrefsTable, nullptr, nullptr, nullptr);
      if (rc != SQLITE_OK) return failCode(rc);
      break;
    case FileVerdict::Sound: break;
  }

  // WAL makes each commit one append; synchronous=NORMAL then keeps commits through a crash of the app.
  std::string mode;
  rc = QueryText(db, "PRAGMA journal_mode=WAL", mode);
  if (rc != SQLITE_OK) return failCode(rc);
  rc = sqlite3_exec(db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) return failCode(rc);
  if (mode != "wal" && mode != "memory")
    Log::Warning("Save file '{}' runs with journal mode '{}' instead of WAL; writes will be slower.", path, mode);
  if (mode == "wal") {
    // Checkpoints run on the checkpointer's thread; SQLite's own would stall whichever write crossed the line.
    rc = sqlite3_exec(db, "PRAGMA wal_autocheckpoint=0", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return failCode(rc);
    // The kind column's CHECK compares against a list that SQLite builds into a fresh index on every write (a
    // page cache set up and cleared each time, a third of a write's work). The store's own statements write
    // the kind as a literal of that list, so the check can never fail for them; it stays in the schema for
    // anyone else who writes the file. (A store in memory keeps it: it may be filled with a file's rows.)
    rc = sqlite3_exec(db, "PRAGMA ignore_check_constraints=ON", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return failCode(rc);
    attempt.wal = true;
    // The first write after opening creates the log and syncs its header and folder, a flush of the disk
    // or two: done here, while the game starts, and not on the first coin of a run. Writing back the
    // version it already has changes nothing. A file that cannot be written fails here, at the start.
    std::string version;
    rc = QueryText(db, "PRAGMA user_version", version);
    if (rc != SQLITE_OK) return failCode(rc);
    const std::string rewrite = "PRAGMA user_version = " + std::to_string(std::stoll(version.empty() ? "0" : version));
    rc = sqlite3_exec(db, rewrite.c_str(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return failCode(rc);
  }

  attempt.db = db;
  return attempt;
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
                          statements_.has, statements_.begin, statements_.commit, statements_.rollback})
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
      // A group's own statements too: compiling them anew for every group costs as much as one of its writes.
      {&statements.begin, "BEGIN IMMEDIATE"},
      {&statements.commit, "COMMIT"},
      {&statements.rollback, "ROLLBACK"},
  };
  for (const Entry& e : entries) {
    int rc = sqlite3_prepare_v3(db, e.sql, -1, SQLITE_PREPARE_PERSISTENT, e.slot, nullptr);
    if (rc != SQLITE_OK) return Describe(db, rc);
  }
  return {};
}

void KeyValueStore::Open() {
  const std::string file = path_.string();
  std::error_code ec;
  // A folder, a pipe, a device or a dangling link is nobody's save file; SQLite would create a link's target
  // and the move below would carry a folder away with everything in it.
  if (PathExists(path_) && !std::filesystem::is_regular_file(std::filesystem::status(path_, ec))) {
    OpenInMemory(fmt::format("Save file '{}' is not a regular file (a folder, a device, a pipe or a dangling link); "
                             "it is left as it is and this session's progress is kept in memory only. Give the game "
                             "the path of a file.",
                             file));
    return;
  }
  if (!options_.readOnlyReason.empty()) {
    OpenCopy(options_.readOnlyReason);
    return;
  }
  if (path_.has_parent_path()) std::filesystem::create_directories(path_.parent_path(), ec);
  // A failure to create the folder shows up as a failure to open the file, which says more.

  constexpr int kFlags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
  // SQLite would open a read-only file for reading and leave its log files beside it; such a file is read
  // as it is instead, and nothing is added to its folder.
  if (PathExists(path_) && ::access(file.c_str(), W_OK) != 0) {
    OpenCopy(fmt::format("it is read-only: {}", std::strerror(errno)));
    return;
  }
  OpenAttempt attempt = OpenStore(file.c_str(), kFlags, options_);
  if (attempt.db) {
    std::string error = Prepare(attempt.db, statements_);
    db_ = attempt.db;
    if (error.empty()) {
      StartCheckpoints(attempt.wal);
      return;
    }
    Close();
    attempt.error = std::move(error);
  }

  if (!attempt.corrupt) {
    // No permission, a full disk, a read-only folder, another program's lock: nothing is wrong with the file,
    // so it stays exactly as it is and the session plays on from what it holds.
    if (!PathExists(path_)) {
      OpenInMemory(fmt::format("Save file '{}' cannot be created ({}); progress of this session is kept in memory "
                               "only. Check that its folder exists and is writable.",
                               file, attempt.error));
      return;
    }
    OpenCopy(attempt.error);
    return;
  }

  // Move the bad file aside with its journals: a stale WAL left beside a fresh file would be replayed into it.
  const MoveAsideResult moved = MoveAside(path_);
  const std::string aside = moved.aside.string();
  if (!moved.moved) {
    OpenInMemory(fmt::format("Save file '{}' cannot be used ({}) nor moved aside to '{}' ({}); progress of this "
                             "session is kept in memory only. Check that its folder is writable.",
                             file, attempt.error, aside, moved.error));
    return;
  }
  movedAside_ = moved.aside;
  if (!moved.ok()) {
    OpenInMemory(fmt::format("Save file '{}' cannot be used ({}); moved it to '{}' but not its journal '{}' ({}); "
                             "progress of this session is kept in memory only.",
                             file, attempt.error, aside, moved.stuck.string(), moved.error));
    return;
  }

  OpenAttempt fresh = OpenStore(file.c_str(), kFlags, options_);
  std::string error = fresh.db ? Prepare(fresh.db, statements_) : fresh.error;
  db_ = fresh.db;
  if (error.empty()) {
    StartCheckpoints(fresh.wal);
    Log::Warning("Save file '{}' could not be used ({}); moved it to '{}' and started a fresh save file.", file,
                 attempt.error, aside);
    return;
  }
  Close();
  OpenInMemory(fmt::format("Save file '{}' could not be used ({}); moved it to '{}', but a fresh one cannot be "
                           "created ({}); progress of this session is kept in memory only.",
                           file, attempt.error, aside, error));
}

bool KeyValueStore::OpenMemoryStore() {
  inMemory_ = true;
  OpenAttempt attempt = OpenStore(":memory:", SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX |
                                                  SQLITE_OPEN_MEMORY, options_);
  db_ = attempt.db;
  if (db_ && Prepare(db_, statements_).empty()) return true;
  // Out of memory: leave the store empty; every read gives its default and every write reports failure.
  Close();
  return false;
}

void KeyValueStore::OpenInMemory(const std::string& reason) {
  Log::Error("{}", reason);
  OpenMemoryStore();
}

void KeyValueStore::OpenCopy(const std::string& reason) {
  const std::string file = path_.string();
  if (!OpenMemoryStore()) {
    Log::Error("Save file '{}' cannot be written ({}) and there is no memory for a copy; it is left as it is and "
               "this session's progress is lost when the game closes.",
               file, reason);
    return;
  }
  bool corrupt = false;
  const std::string error = CopyRows(file, db_, corrupt);
  if (error.empty()) {
    copyOfFile_ = true;
    Log::Error("Save file '{}' cannot be written ({}); the game plays on from what it holds, and this session's "
               "progress is kept in memory only. The file is left as it is: free some storage space or make the file "
               "and its folder writable, then restart the game.",
               file, reason);
    return;
  }
  // Whatever half of the rows made it would be a mix of the save and the defaults: start from the defaults.
  Close();
  OpenMemoryStore();
  Log::Error("Save file '{}' cannot be written ({}) nor read ({}{}); it is left as it is and this session's "
             "progress is kept in memory only. Check the file's permissions, then restart the game.",
             file, reason, corrupt ? "it looks damaged: " : "", error);
}

void KeyValueStore::StartCheckpoints(bool wal) {
  if (!wal) return;
  checkpointer_ = std::make_unique<WalCheckpointer>(path_);
  sqlite3_wal_hook(db_, &KeyValueStore::OnLogWritten, this);
}

int KeyValueStore::OnLogWritten(void* self, sqlite3*, const char*, int frames) {
  static_cast<KeyValueStore*>(self)->logFrames_ = frames;
  return SQLITE_OK;
}

void KeyValueStore::CountCommit() {
  if (!checkpointer_) return;
  // The checkpointer waits for a pause in the writes, and a steady stream of them has none; a log starts over
  // only once all of it is copied. Between two writes this connection has the log to itself: with the
  // checkpointer held off, a passive checkpoint here copies all of it, and the next write starts the log over.
  // A few that left the log long (a reader holding it back) are allowed each round of writes, so such a reader
  // is not met with a copy per commit.
  checkpointer_->NoteWrite();
  if (logFrames_ >= kLogFramesCopiedHere) {
    if (copiesHereLeft_ > 0) {
      if (!holdingCheckpointer_) checkpointer_->HoldOff();  // waits for a checkpoint of its under way
      holdingCheckpointer_ = true;
      sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
      --copiesHereLeft_;
    }
  } else if (holdingCheckpointer_) {
    checkpointer_->Release();
    holdingCheckpointer_ = false;
  }
  if (++writesSinceCheckpoint_ >= kWritesPerCheckpoint) {
    writesSinceCheckpoint_ = 0;
    copiesHereLeft_ = kCopiesHerePerRound;
    checkpointer_->Request();
  }
}

int KeyValueStore::RunPlain(sqlite3_stmt* statement) {
  const int rc = sqlite3_step(statement);
  sqlite3_reset(statement);
  return rc;
}

bool KeyValueStore::RunWrite(sqlite3_stmt* statement, std::string_view key) {
  ResetOnExit reset(statement);
  if (batchDepth_ > 0 && (batchFailed_ || sqlite3_get_autocommit(db_))) {
    // The group is lost already (a failed set, or SQLite rolled it back by itself on a full disk): a set now
    // would commit on its own, apart from the rest of its group.
    batchFailed_ = true;
    Log::Error("Save file '{}': did not write key '{}', since an earlier write of its group failed; it keeps its "
               "previous value.",
               path_.string(), key);
    return false;
  }
  const int rc = sqlite3_step(statement);
  if (rc == SQLITE_DONE) {
    if (batchDepth_ == 0) CountCommit();
    return true;
  }
  if (batchDepth_ > 0) batchFailed_ = true;
  Log::Error("Save file '{}': could not write key '{}' ({}); it keeps its previous value. Free some storage "
             "space or check the file's permissions.",
             path_.string(), key, Describe(db_, rc));
  return false;
}

bool KeyValueStore::WriteTogether(const std::function<bool()>& writes) {
  if (!db_) {
    writes();  // each set inside reports its own failure
    return false;
  }
  if (batchDepth_ > 0) {
    // Joins the group under way: one outer transaction, and a failure here fails all of it.
    const bool ok = writes();
    if (!ok) batchFailed_ = true;
    return ok && !batchFailed_;
  }
  int rc = RunPlain(statements_.begin);
  if (rc != SQLITE_DONE) {
    Log::Error("Save file '{}': could not start a group of writes ({}); none of them is written.", path_.string(),
               Describe(db_, rc));
    return false;
  }
  batchDepth_ = 1;
  batchFailed_ = false;
  bool ok = false;
  try {
    ok = writes() && !batchFailed_;
  } catch (...) {
    batchDepth_ = 0;
    if (!sqlite3_get_autocommit(db_)) RunPlain(statements_.rollback);
    throw;
  }
  batchDepth_ = 0;
  if (ok && !sqlite3_get_autocommit(db_)) {
    rc = RunPlain(statements_.commit);
    if (rc == SQLITE_DONE) {
      CountCommit();
      return true;
    }
    Log::Error("Save file '{}': could not commit a group of writes ({}); none of them is written.", path_.string(),
               Describe(db_, rc));
  }
  // Leaves every value of the group as it was. (SQLite may have rolled back already; then this does nothing.)
  if (!sqlite3_get_autocommit(db_)) RunPlain(statements_.rollback);
  return false;
}

bool KeyValueStore::CheckpointNow() {
  if (!checkpointer_) return false;
  if (holdingCheckpointer_) checkpointer_->Release();
  holdingCheckpointer_ = false;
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
    if (batchDepth_ > 0) batchFailed_ = true;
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
  const double value = sqlite3_column_double(statements_.get, 1);
  // A REAL beyond the float range (written by another program) reads as the infinity it rounds to; a plain
  // conversion of it would be undefined.
  if (value > static_cast<double>(FLT_MAX)) return std::numeric_limits<float>::infinity();
  if (value < -static_cast<double>(FLT_MAX)) return -std::numeric_limits<float>::infinity();
  return static_cast<float>(value);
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
