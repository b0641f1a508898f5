#include "engine/store/WalCheckpointer.h"

#include "engine/core/Log.h"

#include <sqlite3.h>

#include <chrono>
#include <string>

namespace engine {
namespace {
// Up to a tenth of a second of retries, off the main thread.
constexpr int kAttempts = 20;
constexpr std::chrono::milliseconds kPauseBetweenAttempts{5};
// No write for this long is a pause: the game writes a few times a frame at most, a loop of saves every few
// tens of microseconds.
constexpr std::chrono::milliseconds kPauseOfWrites{2};
}  // namespace

bool WalCheckpointer::WaitForPause() {
  uint64_t seen = writes_.load(std::memory_order_relaxed);
  for (;;) {
    std::this_thread::sleep_for(kPauseOfWrites);
    if (StopRequested()) return false;
    const uint64_t now = writes_.load(std::memory_order_relaxed);
    if (now == seen) return true;
    seen = now;
  }
}

bool WalCheckpointer::StopRequested() {
  std::lock_guard lock(mutex_);
  return stop_;
}

WalCheckpointer::WalCheckpointer(const std::filesystem::path& path) {
  const std::string file = path.string();
  if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
    Log::Warning("Save file '{}': no second connection for checkpoints ({}); the log is copied back when the "
                 "game closes.",
                 file, db_ ? sqlite3_errmsg(db_) : "out of memory");
    sqlite3_close(db_);
    db_ = nullptr;
    return;
  }
  // A connection learns that the file runs with a log when it first reads it; until then a checkpoint through
  // it would do nothing.
  sqlite3_exec(db_, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
  // Its one write (RestartLog) needs the log's header flushed, which starting over does anyway, not a second
  // flush at its commit: the game's connection commits the same way. The text that write sets for a moment
  // is no kind the table allows, and never committed.
  sqlite3_exec(db_, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
  sqlite3_exec(db_, "PRAGMA ignore_check_constraints=ON", nullptr, nullptr, nullptr);
  thread_ = std::thread([this] { Run(); });
}

WalCheckpointer::~WalCheckpointer() {
  if (thread_.joinable()) {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    wake_.notify_one();
    thread_.join();
  }
  sqlite3_close(db_);
}

void WalCheckpointer::Request() {
  if (!db_) return;
  {
    std::lock_guard lock(mutex_);
    ++requested_;
  }
  wake_.notify_one();
}

void WalCheckpointer::HoldOff() {
  std::unique_lock lock(mutex_);
  held_ = true;
  idle_.wait(lock, [this] { return !copying_; });
}

void WalCheckpointer::Release() {
  std::lock_guard lock(mutex_);
  held_ = false;
}

void WalCheckpointer::Drain() {
  std::unique_lock lock(mutex_);
  done_.wait(lock, [this] { return completed_ >= requested_ || !db_; });
}

// SQLite writes a page only when its bytes change, and the file must end byte for byte as it would have
// (the database header's page is out: writing it moves the file's change counter). So the first row's kind
// is set to another text of its length and back, inside one transaction: its page goes into the log exactly
// as it was, and nobody ever reads the other text.
bool WalCheckpointer::TouchFirstRow() {
  sqlite3_stmt* read = nullptr;
  sqlite3_stmt* write = nullptr;
  bool done = false;
  if (sqlite3_prepare_v2(db_, "SELECT rowid, kind FROM prefs ORDER BY rowid LIMIT 1", -1, &read, nullptr) == SQLITE_OK &&
      sqlite3_step(read) == SQLITE_ROW &&
      sqlite3_prepare_v2(db_, "UPDATE prefs SET kind = ?1 WHERE rowid = ?2", -1, &write, nullptr) == SQLITE_OK) {
    const sqlite3_int64 rowid = sqlite3_column_int64(read, 0);
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(read, 1));
    const std::string kind = text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(read, 1))) : "";
    // One byte changed for one of its kind (a single-byte character stays one byte), so the row keeps its
    // length and SQLite overwrites it in place both times.
    if (!kind.empty() && static_cast<unsigned char>(kind[0]) < 0x80) {
      std::string other = kind;
      other[0] = kind[0] == 'x' ? 'y' : 'x';
      done = true;
      const std::string* const values[] = {&other, &kind};
      for (const std::string* value : values) {
        sqlite3_bind_text(write, 1, value->data(), static_cast<int>(value->size()), SQLITE_TRANSIENT);
        sqlite3_bind_int64(write, 2, rowid);
        done = done && sqlite3_step(write) == SQLITE_DONE;
        sqlite3_reset(write);
      }
    }
  }
  sqlite3_finalize(read);
  sqlite3_finalize(write);
  return done;
}

void WalCheckpointer::RestartLog() {
  {
    std::lock_guard hold(mutex_);
    if (held_) return;  // the store copies the log itself, and its next write starts the log over
    copying_ = true;
  }
  // No busy wait on this connection: while the game writes, the write lock is its, and this does nothing.
  if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK) {
    if (TouchFirstRow()) {
      if (sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    } else {
      sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    }
  }
  {
    std::lock_guard hold(mutex_);
    copying_ = false;
  }
  idle_.notify_all();
}

void WalCheckpointer::Run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stop_ || requested_ > completed_; });
    if (requested_ > completed_) {
      const uint64_t serving = requested_;
      lock.unlock();
      // A passive checkpoint gives up at once when it meets the game's connection in the middle of a write,
      // and it copies no page whose latest version came after the point where it started (those are the pages
      // the game is busy changing, the ones that matter). So it tries again a moment later while it left part
      // of the log behind: once the writes pause it copies everything. Still busy after that (a reader in the
      // way) or an error: the pages stay in the log, which is just as safe, and the next request tries again.
      for (int attempt = 0; attempt < kAttempts && WaitForPause(); ++attempt) {
        {
          std::lock_guard hold(mutex_);
          if (held_) break;  // the store copies the log itself
          copying_ = true;
        }
        int logFrames = 0, copiedFrames = 0;
        const int rc = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, &logFrames, &copiedFrames);
        {
          std::lock_guard hold(mutex_);
          copying_ = false;
        }
        idle_.notify_all();
        if (rc == SQLITE_OK && logFrames > 0 && copiedFrames >= logFrames) {
          RestartLog();
          break;
        }
        if (rc != SQLITE_BUSY && (rc != SQLITE_OK || copiedFrames >= logFrames)) break;
        std::this_thread::sleep_for(kPauseBetweenAttempts);
      }
      lock.lock();
      completed_ = serving;
      done_.notify_all();
      continue;
    }
    if (stop_) return;
  }
}

}  // namespace engine
