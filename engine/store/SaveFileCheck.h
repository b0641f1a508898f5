#pragma once
// What the store finds when it reads a save file before using it. Internal to engine/store.
//
// Only SQLite's own verdict makes a file corrupt: it is not a database, a page is damaged, its integrity
// check fails, or its schema is not exactly the one table the game makes. Every other failure (no permission,
// a full disk, a read-only folder, another program holding a lock) says nothing about the file itself, so the
// store must leave it exactly as it is.
#include <string>

struct sqlite3;

namespace engine::store_detail {

enum class FileVerdict {
  Sound,       // the prefs table as the game makes it, and nothing else
  Empty,       // a new or zero-byte database: the table is still to be created
  Corrupt,     // SQLite says the bytes are not a sound save file
  Unreadable,  // the file could not be read; nothing is known about its contents
};

struct FileCheck {
  FileVerdict verdict = FileVerdict::Unreadable;
  std::string problem;  // empty for Sound and Empty
  int code = 0;         // SQLite's result code when a call failed, else 0
};

// Reads `db` without writing anything: its integrity check, then its schema.
FileCheck CheckSaveFile(sqlite3* db);

// True for the result codes by which SQLite says the file's bytes are bad, as opposed to its surroundings.
bool IsCorruptionCode(int rc);

// The message of `rc`, taken from `db` when it is the connection's latest error.
std::string Describe(sqlite3* db, int rc);

// Runs a statement that returns at most one text row; `out` gets that row's first column ("" without a row).
int QueryText(sqlite3* db, const char* sql, std::string& out);

// The statement that creates the one table of a save file.
extern const char* const kCreatePrefsTable;

}  // namespace engine::store_detail
