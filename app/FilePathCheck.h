#pragma once
// The files the program writes (--save, --events) must be files: a folder, a pipe, a device or a link that
// leads nowhere given in their place is refused before anything touches it (`--save ~/Documents` would
// otherwise be used, or moved aside, with everything in it).
#include <filesystem>
#include <string>
#include <string_view>

namespace app {

// Empty when `path` is a regular file, a link to one, or nothing yet (a new file); otherwise the message,
// naming the option and the path and saying what is there.
std::string CheckWritableFilePath(const std::filesystem::path& path, std::string_view option);

}  // namespace app
