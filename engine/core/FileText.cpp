#include "engine/core/FileText.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {

namespace {

std::string KindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "is a folder, not a file";
  if (S_ISFIFO(mode)) return "is a pipe (FIFO), not a regular file";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "is a device, not a regular file";
  if (S_ISSOCK(mode)) return "is a socket, not a regular file";
  return "is not a regular file";
}

}  // namespace

std::string NotAFileOnDisk(const std::filesystem::path& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0 || S_ISREG(info.st_mode)) return {};
  return KindOf(info.st_mode);
}

FileText ReadFileText(const std::filesystem::path& path, std::size_t maxBytes) {
  FileText out;
  // Non-blocking, so that opening a FIFO with no writer returns at once; the type is checked on the open
  // descriptor itself, so the path cannot change kind between the check and the read.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    out.error = fmt::format("cannot be read ({})", std::strerror(errno));
    return out;
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    out.error = fmt::format("cannot be read ({})", std::strerror(errno));
    ::close(fd);
    return out;
  }
  if (!S_ISREG(info.st_mode)) {
    out.error = KindOf(info.st_mode);
    ::close(fd);
    return out;
  }
  // The size is read as the bytes come, not taken from the file's record: files under /proc report 0, and a
  // file may grow while it is read.
  char buffer[64 * 1024];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      out.error = fmt::format("cannot be read ({})", std::strerror(errno));
      break;
    }
    if (n == 0) break;
    if (out.text.size() + static_cast<std::size_t>(n) > maxBytes) {
      out.error = fmt::format("is larger than {} bytes, the most accepted", maxBytes);
      break;
    }
    out.text.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  if (!out.error.empty()) out.text.clear();
  return out;
}

}  // namespace engine
