#pragma once
// The persistent typed key-value store: the save file of the game.
//
// Contract:
// - Three value kinds: int (signed 32-bit), float (32-bit) and string. A key holds one value of one kind.
// - Every Set is its own committed transaction before it returns (inside WriteTogether, the group's is);
//   nothing is cached, every Get reads the file.
//   Writes go through a WAL journal with synchronous=NORMAL: a committed value survives the app being killed,
//   and the file is never corrupted by a power cut (at worst the last moments of progress are lost). The log is
//   copied back into the file every hundred writes on a thread of the store's own (WalCheckpointer), never in
//   the middle of a write, and in full when the store closes. That thread also starts the copied log over, so
//   the flush that starting over takes lands on it, not in one of the game's writes. Writes that come faster than that thread can
//   copy (it can never finish while new pages keep arriving) would let the log grow without end, each commit
//   dearer than the last: once it holds a thousand pages the store copies it back itself, between two writes.
// - A Get of an absent key, or of a key stored as another kind, returns the caller's default and changes
//   nothing.
// - Opening never fails, and never resets a sound save. Only a file that SQLite reports as not a database or
//   damaged, that fails its integrity check, or whose schema is not exactly the prefs table below, is moved
//   aside (renamed to "<file>.corrupt-<n>", never deleted) and a fresh store started. Any other failure (no
//   permission, a full disk, a read-only file or folder, another program's lock) leaves the file as it is and
//   the session plays on a copy of its rows in memory; when even reading fails, on an empty store in memory.
//   A path that is not a regular file (a folder, a pipe, a device, a dangling link) is never touched: the
//   store lives in memory. Each of these logs exactly one line.
// - A write that fails (disk full, read-only file, locked by another program) logs one line naming the key
//   and the file, returns false and leaves the previous value in place.
// - WriteTogether groups sets into one transaction: all of them reach the file, or none.
// - Main thread only: the store is not synchronised.
//
// The file holds one table:
//   prefs(key TEXT PRIMARY KEY NOT NULL, kind TEXT NOT NULL CHECK (kind IN ('int','float','string')), value NOT NULL)
// with value an INTEGER, REAL or TEXT according to kind. Other programs (tests, tools) may read it directly.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class WalCheckpointer;

struct KeyValueStoreOptions {
  // How long a write waits for another connection (a tool reading the save file) to release its lock.
  int busyTimeoutMs = 1000;
  // When not empty, the file is never written: the session plays on a copy of it in memory, and this reason
  // goes into the one log line that says so (for example: another program may be writing the file).
  std::string readOnlyReason = {};
};

class KeyValueStore {
 public:
  // Opens or creates the store at `path`, creating missing parent folders.
  explicit KeyValueStore(std::filesystem::path path, KeyValueStoreOptions options = {});
  ~KeyValueStore();
  KeyValueStore(const KeyValueStore&) = delete;
  KeyValueStore& operator=(const KeyValueStore&) = delete;

  // Each returns true once the value is committed; false (after one log line) when the write failed.
  bool SetInt(std::string_view key, int32_t value);
  bool SetFloat(std::string_view key, float value);  // NaN is refused: SQLite would store it as NULL.
  bool SetString(std::string_view key, std::string_view value);

  // Runs `writes` as one transaction: its sets commit together when it returns true and every one of them
  // succeeded, or none of them reach the file (a kill at any instant leaves all the old values or all the new
  // ones). Reads inside see the sets made so far. Returns whether the whole group committed. A WriteTogether
  // inside another joins the outer one.
  bool WriteTogether(const std::function<bool()>& writes);

  int32_t GetInt(std::string_view key, int32_t def = 0) const;
  float GetFloat(std::string_view key, float def = 0.f) const;
  std::string GetString(std::string_view key, std::string_view def = "") const;
  // True when the key holds a value of any kind.
  bool HasKey(std::string_view key) const;

  // The file this store was asked to use.
  const std::filesystem::path& path() const { return path_; }
  // True when the file is not written this session: its values live only in memory.
  bool IsInMemory() const { return inMemory_; }
  // True when the in-memory values started as a copy of the file's (a file that could be read, not written).
  bool IsCopyOfFile() const { return copyOfFile_; }
  // Where a corrupt file was moved on open; empty when nothing was moved.
  const std::filesystem::path& movedAsidePath() const { return movedAside_; }
  // Copies the log back into the file now and waits for it (tests; a game going to the background).
  // False when the store has no log to copy (in memory, or a file without WAL).
  bool CheckpointNow();

 private:
  enum class Kind { Int, Float, String };
  struct Statements {
    sqlite3_stmt* setInt = nullptr;
    sqlite3_stmt* setFloat = nullptr;
    sqlite3_stmt* setString = nullptr;
    sqlite3_stmt* get = nullptr;
    sqlite3_stmt* has = nullptr;
    sqlite3_stmt* begin = nullptr;
    sqlite3_stmt* commit = nullptr;
    sqlite3_stmt* rollback = nullptr;
  };

  void Open();
  bool OpenMemoryStore();
  void OpenInMemory(const std::string& reason);
  void OpenCopy(const std::string& reason);
  void Close();
  std::string Prepare(sqlite3* db, Statements& statements);
  bool RunWrite(sqlite3_stmt* statement, std::string_view key);
  void StartCheckpoints(bool wal);
  static int OnLogWritten(void* self, sqlite3* db, const char* name, int frames);
  void CountCommit();
  // Steps a statement without rows (BEGIN, COMMIT, ROLLBACK) and resets it; SQLITE_DONE on success.
  static int RunPlain(sqlite3_stmt* statement);
  bool RunWriteWithoutStore(std::string_view key) const;
  // Steps the shared SELECT for `key`; true when a row of `kind` with a value of the matching type is current.
  // The caller must reset the statement afterwards.
  bool FindValue(std::string_view key, Kind kind) const;
  void LogReadFailure(std::string_view key, int code) const;

  std::filesystem::path path_;
  KeyValueStoreOptions options_;
  std::filesystem::path movedAside_;
  sqlite3* db_ = nullptr;
  Statements statements_;
  bool inMemory_ = false;
  bool copyOfFile_ = false;
  int batchDepth_ = 0;       // WriteTogether calls under way
  bool batchFailed_ = false;  // a set inside the current group failed: the group rolls back
  std::unique_ptr<WalCheckpointer> checkpointer_;
  uint32_t writesSinceCheckpoint_ = 0;
  int logFrames_ = 0;             // pages in the log after the last commit
  int copiesHereLeft_ = 0;        // checkpoints this thread may still run on a long log this round
  bool holdingCheckpointer_ = false;  // the log is long and copied here: the checkpointer is held off
};

}  // namespace engine
