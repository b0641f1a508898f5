#pragma once
// Copies a save file's write-ahead log back into the database on a thread of its own, through a connection
// of its own. A checkpoint copies pages and flushes the disk (15 ms on a slow disk, more on a phone's flash);
// left to SQLite it would run inside whichever write crosses the log's threshold, in the middle of a frame.
//
// Checkpoints are passive: they never wait for, nor block, the game's own connection, which keeps writing
// to the log meanwhile. A checkpoint that cannot finish (the file busy, a disk error) leaves the log as it
// is, and the next request tries again; the data is safe in the log either way.
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <thread>

struct sqlite3;

namespace engine {

class WalCheckpointer {
 public:
  // Opens its connection to the database at `path`; without one (the file cannot be opened) it does nothing.
  explicit WalCheckpointer(const std::filesystem::path& path);
  // Finishes a checkpoint under way, then closes its connection.
  ~WalCheckpointer();
  WalCheckpointer(const WalCheckpointer&) = delete;
  WalCheckpointer& operator=(const WalCheckpointer&) = delete;

  // Wakes the thread for a checkpoint; requests made while one runs are served by the next one.
  void Request();
  // Waits until every request made so far has been carried out (tests, and a store about to close).
  void Drain();

 private:
  void Run();
  bool StopRequested();

  sqlite3* db_ = nullptr;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable done_;
  uint64_t requested_ = 0;
  uint64_t completed_ = 0;
  bool stop_ = false;
  std::thread thread_;  // last: it starts once everything above is ready
};

}  // namespace engine
