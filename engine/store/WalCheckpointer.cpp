#include "engine/store/WalCheckpointer.h"

#include "engine/core/Log.h"

#include <sqlite3.h>

namespace engine {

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

void WalCheckpointer::Drain() {
  std::unique_lock lock(mutex_);
  done_.wait(lock, [this] { return completed_ >= requested_ || !db_; });
}

void WalCheckpointer::Run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stop_ || requested_ > completed_; });
    if (requested_ > completed_) {
      const uint64_t serving = requested_;
      lock.unlock();
      // Busy (a reader in the way) or an error: the pages stay in the log, which is just as safe.
      sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
      lock.lock();
      completed_ = serving;
      done_.notify_all();
      continue;
    }
    if (stop_) return;
  }
}

}  // namespace engine
