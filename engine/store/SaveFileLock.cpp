#include "engine/store/SaveFileLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace engine {

SaveFileLock::SaveFileLock(const std::filesystem::path& savePath) : lockPath_(savePath) {
  lockPath_ += ".lock";
  std::error_code ec;
  if (lockPath_.has_parent_path()) std::filesystem::create_directories(lockPath_.parent_path(), ec);
  // O_NOFOLLOW|O_NONBLOCK: a link or a pipe put where the lock file goes is refused at once, never followed
  // or waited on.
  fd_ = ::open(lockPath_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644);
  if (fd_ < 0) {
    problem_ = std::strerror(errno);
    return;
  }
  struct stat st {};
  if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
    problem_ = "it is not a regular file";
    ::close(fd_);
    fd_ = -1;
    return;
  }
  // flock rather than fcntl locks: an flock lock belongs to this open file, so two stores of one program (tests)
  // exclude each other too, and closing some other descriptor of the file does not drop it.
  int rc;
  do {
    rc = ::flock(fd_, LOCK_EX | LOCK_NB);
  } while (rc != 0 && errno == EINTR);
  if (rc == 0) {
    state_ = State::Held;
    return;
  }
  const int error = errno;
  state_ = error == EWOULDBLOCK ? State::TakenByAnother : State::NotPossible;
  problem_ = error == EWOULDBLOCK ? "another copy of the game holds it" : std::strerror(error);
  ::close(fd_);
  fd_ = -1;
}

SaveFileLock::~SaveFileLock() {
  if (fd_ >= 0) ::close(fd_);  // closing the file releases the lock
}

}  // namespace engine
