#pragma once
// The one-writer rule of a save file: a copy of the game that writes a save holds an advisory lock on
// "<save>.lock" beside it for as long as it runs. A second copy on the same save finds the lock taken and
// must not write. The kernel drops the lock when its holder ends, however it ends (a kill included), so a
// lock file left behind never blocks the next launch; the file itself is never removed, since removing it
// while another copy waits for it would let two copies hold two different locks.
//
// POSIX file locks (flock), as Linux and Android both have them. Main thread; not copyable.
#include <filesystem>
#include <string>

namespace engine {

class SaveFileLock {
 public:
  enum class State {
    Held,            // this copy of the game may write the save
    TakenByAnother,  // another copy holds it: this one must not write
    NotPossible,     // no lock file can be made (a read-only folder, say): nobody can be sure to be alone
  };

  // Tries once to take the lock of the save file at `savePath`, creating missing parent folders; never waits.
  explicit SaveFileLock(const std::filesystem::path& savePath);
  ~SaveFileLock();
  SaveFileLock(const SaveFileLock&) = delete;
  SaveFileLock& operator=(const SaveFileLock&) = delete;

  State state() const { return state_; }
  const std::filesystem::path& lockPath() const { return lockPath_; }
  // Why the lock is not held: the system's message; empty when held.
  const std::string& problem() const { return problem_; }

 private:
  std::filesystem::path lockPath_;
  State state_ = State::NotPossible;
  std::string problem_;
  int fd_ = -1;
};

}  // namespace engine
