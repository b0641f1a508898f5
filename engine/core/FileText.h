#pragma once
// Reading a file from outside the program (an asset, an input script) whole and bounded. Such a path may name
// anything: a folder, a FIFO that never ends, a device such as /dev/zero, or a file far larger than any the
// program writes. Those are refused with a reason instead of blocking, reading nothing or exhausting memory.
#include <cstddef>
#include <filesystem>
#include <string>

namespace engine {

struct FileText {
  std::string text;
  std::string error;  // empty when read: "is a folder, not a file", "is larger than ...", ...
};

// The whole of `path` (symlinks followed) when it is a regular file of at most `maxBytes` bytes.
FileText ReadFileText(const std::filesystem::path& path, std::size_t maxBytes);

// Why `path` is not to be read as a file when it names something else on disk (a folder, a FIFO, a device,
// a socket), for readers that open files their own way; empty for a regular file and for a path with nothing
// on disk (which such a reader may find elsewhere, e.g. inside a package).
std::string NotAFileOnDisk(const std::filesystem::path& path);

}  // namespace engine
