/*
 * Renames a save file and then its journals to the first free numbered name. A failure midway is
 * reported, not rolled back.
 */
#include "engine/store/SaveFileMoveAside.h"

#include <system_error>

namespace engine::store_detail {

bool PathExists(const std::filesystem::path& path) {
  std::error_code ec;
  return std::filesystem::exists(std::filesystem::symlink_status(path, ec));
}

std::filesystem::path NextAsidePath(const std::filesystem::path& path) {
  for (int n = 1;; ++n) {
    std::filesystem::path candidate = path;
    candidate += ".corrupt-" + std::to_string(n);
    bool taken = PathExists(candidate);
    for (const char* suffix : kJournalSuffixes) {
      std::filesystem::path journal = candidate;
      journal += suffix;
      taken = taken || PathExists(journal);
    }
    // With only save.corrupt-1-wal left behind, number 1 counts as taken and save.corrupt-2 is
    // returned.
    if (!taken) return candidate;
  }
}

MoveAsideResult MoveAside(const std::filesystem::path& path) {
  MoveAsideResult result;
  result.aside = NextAsidePath(path);
  std::error_code ec;
  std::filesystem::rename(path, result.aside, ec);
  if (ec) {
    result.stuck = path;
    result.error = ec.message();
    return result;
  }
  // Set before the journals are tried, so a later failure leaves moved true with stuck naming the
  // journal.
  result.moved = true;
  for (const char* suffix : kJournalSuffixes) {
    std::filesystem::path from = path, to = result.aside;
    from += suffix;
    to += suffix;
    // An absent journal is skipped because renaming a missing file would be reported as an error.
    if (!PathExists(from)) continue;
    std::filesystem::rename(from, to, ec);
    if (ec) {
      result.stuck = from;
      result.error = ec.message();
      return result;
    }
  }
  return result;
}

}  // namespace engine::store_detail
