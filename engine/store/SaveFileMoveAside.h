#pragma once
// Moving a corrupt save file out of the way, never deleting it: the file goes to "<file>.corrupt-<n>" and its
// journals go with it under the same number. Internal to engine/store.
//
// The journals must move too: a stale log left beside a fresh file would be replayed into it. And the number
// picked is one that nothing uses yet under any of its four names, so a bad file is never paired with a log
// left behind by an earlier one.
#include <filesystem>
#include <string>

namespace engine::store_detail {

// The names a save file's journals take beside it, as suffixes of its path.
inline constexpr const char* kJournalSuffixes[] = {"-wal", "-shm", "-journal"};

// True when anything (a file, a folder, a link, even a dangling one) has this name.
bool PathExists(const std::filesystem::path& path);

// The first "<file>.corrupt-<n>" (n from 1) such that neither it nor any of its journal names exists.
std::filesystem::path NextAsidePath(const std::filesystem::path& path);

struct MoveAsideResult {
  std::filesystem::path aside;  // where the file was to go
  bool moved = false;           // the file itself reached `aside`
  // On failure: the file that could not be moved (the save file or one of its journals) and why.
  std::filesystem::path stuck;
  std::string error;
  bool ok() const { return error.empty(); }
};

// Renames the file at `path` to NextAsidePath(path), then each journal that exists beside it to the same name
// with its suffix. Stops at the first rename that fails.
MoveAsideResult MoveAside(const std::filesystem::path& path);

}  // namespace engine::store_detail
