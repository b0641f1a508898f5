#pragma once
// Copies a save file's write-ahead log back into the database on a thread of its own, through a connection
// of its own, in a pause of the writes. A checkpoint copies pages and flushes the disk (15 ms on a slow disk, more on a phone's flash);
// left to SQLite it would run inside whichever write crosses the log's threshold, in the middle of a frame.
//
// Checkpoints are passive: they never wait for, nor block, the game's own connection, which keeps writing
// to the log meanwhile. A checkpoint that cannot finish (the file busy, a disk error) leaves the log as it
// is, and the next request tries again; the data is safe in the log either way.
//
// A log copied back whole starts over at the next write, and starting over flushes the log's new header to
// the disk first, so that a power cut can never mix old pages with new. Left to the game's next write, that
// flush would land in the middle of a frame; the thread starts the log over itself (RestartLog).
#include <atomic>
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
  // The game's connection committed a write. A checkpoint waits for a pause in the writes: run beside a
  // stream of them it cannot finish, its flush of the log chases the pages being added (tens of
  // milliseconds), and meanwhile it holds the log's checkpoint lock against the store's own copy.
  void NoteWrite() { writes_.fetch_add(1, std::memory_order_relaxed); }
  // From this call on, and until Release, this thread starts no checkpoint; returns once the one under way,
  // if any, has ended. The store copies a long log itself meanwhile: its checkpoint then meets no other.
  void HoldOff();
  void Release();

 private:
  void Run();
  // Right after a checkpoint that copied the whole log: a write that changes nothing (one row written back
  // as it is) starts the log over on this connection. It gives way at once to a write of the game's, whose
  // commit then starts the log over as before; an empty store has no row to write, and the same.
  void RestartLog();
  // Inside RestartLog's transaction; false when there was nothing to write.
  bool TouchFirstRow();
  bool StopRequested();
  // Returns once no write has been noted for a short while (true), or when the thread is to stop (false).
  bool WaitForPause();

  sqlite3* db_ = nullptr;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable done_;
  uint64_t requested_ = 0;
  uint64_t completed_ = 0;
  bool stop_ = false;
  bool held_ = false;         // HoldOff is in force
  bool copying_ = false;      // a checkpoint call is under way
  std::condition_variable idle_;
  std::atomic<uint64_t> writes_{0};
  std::thread thread_;  // last: it starts once everything above is ready
};

}  // namespace engine
