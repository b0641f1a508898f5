/*
 * Looks at a path twice, once as the entry itself and once through any link, and turns what it
 * finds into an empty string or a message. It only queries the file system.
 */
#include "FilePathCheck.h"

#include <system_error>

namespace app {
namespace {

const char* Describe(std::filesystem::file_type type) {
  using std::filesystem::file_type;
  switch (type) {
    case file_type::directory: return "a folder";
    case file_type::fifo: return "a pipe (FIFO)";
    case file_type::socket: return "a socket";
    case file_type::block: return "a block device";
    case file_type::character: return "a character device";
    default: return "not a regular file";
  }
}

}  // namespace

std::string CheckWritableFilePath(const std::filesystem::path& path, std::string_view option) {
  namespace fs = std::filesystem;
  std::error_code ec;
  // symlink_status doesn't follow links, so a dangling link still exists here and isn't taken for
  // a new file.
  const fs::file_status link = fs::symlink_status(path, ec);
  if (!fs::exists(link)) return {};  // a new file: made when first written
  const fs::file_status target = fs::status(path, ec);
  if (fs::is_regular_file(target)) return {};
  // A dangling link has no target type to describe, so it is named by where it points.
  const std::string what = fs::is_symlink(link) && !fs::exists(target)
                               ? "a link to '" + fs::read_symlink(path, ec).string() + "', which does not exist"
                               : std::string(Describe(target.type())) + ", not a file";
  return std::string(option) + " '" + path.string() + "' is " + what +
         "; nothing was changed. Give the path of a file (or of a file still to be made)";
}

}  // namespace app
