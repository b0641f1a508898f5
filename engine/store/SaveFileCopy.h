#pragma once
// Reading a save file that cannot be written: its rows are copied into a fresh store in memory, and the file
// is left exactly as it is. Internal to engine/store.
#include <string>

struct sqlite3;

namespace engine::store_detail {

// Copies every row of the save file at `file` into `memory` (a fresh store with its prefs table) without
// writing to the file or adding files beside it where that can be avoided. Returns an empty string on
// success, else what went wrong; `corrupt` tells whether SQLite blamed the file itself.
std::string CopyRows(const std::string& file, sqlite3* memory, bool& corrupt);

}  // namespace engine::store_detail
