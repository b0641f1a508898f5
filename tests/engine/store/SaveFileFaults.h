#pragma once
// Test helpers that put a save file into a hostile environment the way a phone can: a read-only file or
// folder, a disk with no space left, another program holding the file's write lock. Root ignores file
// modes, so as root the helpers use read-only bind mounts and a small tmpfs instead; where neither works,
// `ok()` is false and says why, and the test skips.
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sched.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace fistline_test {

// Mounts made by these helpers stay private to the test program, so a crashed test leaves none behind.
inline bool PrivateMounts() {
  static const bool done = [] {
    if (::geteuid() != 0) return false;
    if (::unshare(CLONE_NEWNS) != 0) return false;
    return ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
  }();
  return done;
}

// Makes a file or a folder read-only for this program (and its children) until the end of the scope.
class ReadOnly {
 public:
  explicit ReadOnly(std::filesystem::path path) : path_(std::move(path)) {
    if (::geteuid() != 0) {
      struct stat st {};
      ::stat(path_.c_str(), &st);
      mode_ = st.st_mode & 07777;
      ok_ = ::chmod(path_.c_str(), mode_ & ~mode_t{0222}) == 0;
      if (!ok_) why_ = std::string("chmod failed: ") + std::strerror(errno);
      return;
    }
    PrivateMounts();
    if (::mount(path_.c_str(), path_.c_str(), nullptr, MS_BIND, nullptr) != 0) {
      why_ = std::string("cannot bind-mount (needed as root): ") + std::strerror(errno);
      return;
    }
    mounted_ = true;
    ok_ = ::mount(nullptr, path_.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
    if (!ok_) why_ = std::string("cannot remount read-only: ") + std::strerror(errno);
  }
  ~ReadOnly() {
    if (mounted_) ::umount2(path_.c_str(), MNT_DETACH);
    else if (ok_) ::chmod(path_.c_str(), mode_);
  }
  ReadOnly(const ReadOnly&) = delete;
  ReadOnly& operator=(const ReadOnly&) = delete;

  bool ok() const { return ok_; }
  const std::string& why() const { return why_; }

 private:
  std::filesystem::path path_;
  mode_t mode_ = 0;
  bool mounted_ = false;
  bool ok_ = false;
  std::string why_;
};

// A small tmpfs at `dir` (an empty folder) that `Fill()` makes full. Needs the right to mount.
class SmallDisk {
 public:
  explicit SmallDisk(std::filesystem::path dir, int kilobytes = 512) : dir_(std::move(dir)) {
    PrivateMounts();
    const std::string options = "size=" + std::to_string(kilobytes) + "k";
    ok_ = ::mount("tmpfs", dir_.c_str(), "tmpfs", 0, options.c_str()) == 0;
    if (!ok_) why_ = std::string("cannot mount a tmpfs: ") + std::strerror(errno);
  }
  ~SmallDisk() {
    if (ok_) ::umount2(dir_.c_str(), MNT_DETACH);
  }
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;

  bool ok() const { return ok_; }
  const std::string& why() const { return why_; }

  // Writes a filler file until the disk refuses another byte.
  void Fill() const {
    std::ofstream out(dir_ / "filler", std::ios::binary | std::ios::app);
    const std::string block(4096, 'f');
    while (out.write(block.data(), static_cast<std::streamsize>(block.size())) && out.flush()) {
    }
    out.clear();
    for (int i = 0; i < 4096 && out.put('f') && out.flush(); ++i) {
    }
  }
  // Gives the space back.
  void Free() const {
    std::error_code ec;
    std::filesystem::remove(dir_ / "filler", ec);
  }

 private:
  std::filesystem::path dir_;
  bool ok_ = false;
  std::string why_;
};

// Another program holding the write lock of a save file, the way a full or read-only disk refuses a write.
class OtherWriter {
 public:
  explicit OtherWriter(const std::filesystem::path& path) {
    sqlite3_open(path.c_str(), &db_);
    locked_ = sqlite3_exec(db_, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) == SQLITE_OK;
  }
  ~OtherWriter() { Release(); }
  OtherWriter(const OtherWriter&) = delete;
  OtherWriter& operator=(const OtherWriter&) = delete;
  bool locked() const { return locked_; }
  void Release() {
    if (locked_) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    locked_ = false;
    sqlite3_close(db_);
    db_ = nullptr;
  }

 private:
  sqlite3* db_ = nullptr;
  bool locked_ = false;
};

}  // namespace fistline_test
