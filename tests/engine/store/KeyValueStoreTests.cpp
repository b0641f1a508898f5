#include "engine/store/KeyValueStore.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <functional>
#include <iostream>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/store/Prefs.h"
#include "engine/store/SaveFileFaults.h"
#include "engine/store/SaveFileRows.h"

using engine::KeyValueStore;
using engine::Log;
using fistline_test::OtherWriter;
using fistline_test::ReadRows;
using fistline_test::StoredRow;
using fistline_test::TempDir;

namespace {

std::string QueryOne(const std::filesystem::path& path, const char* sql) {
  sqlite3* db = nullptr;
  std::string out;
  sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* s = nullptr;
  if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
    out = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
  sqlite3_finalize(s);
  sqlite3_close(db);
  return out;
}

class KeyValueStoreTest : public ::testing::Test {
 protected:
  std::filesystem::path SavePath() const { return dir / "save.db"; }
  TempDir dir;
};

// ---------------------------------------------------------------------------------------------------------------
// Round trips

const std::vector<std::string> kAwkwardKeys = {
    "plain", "", "with space", "it's", "Robert'); DROP TABLE prefs;--", "ünïcödé", std::string("nul\0inside", 10),
};

TEST_F(KeyValueStoreTest, EveryKindComesBackAfterReopeningTheFile) {
  const std::vector<int32_t> ints = {0, 1, -1, 42, INT32_MIN, INT32_MAX};
  const std::vector<float> floats = {0.f, -0.f, 1.f, 0.1f, -3.25f, FLT_MIN, FLT_MAX, FLT_TRUE_MIN,
                                     std::numeric_limits<float>::infinity(),
                                     -std::numeric_limits<float>::infinity()};
  const std::vector<std::string> strings = {"", "5000000000", "{\"list\":[3,-1,7]}", "x' OR '1'='1",
                                            std::string("a\0b", 3), std::string(100000, 'z'), "ünïcödé"};
  {
    KeyValueStore store(SavePath());
    for (size_t i = 0; i < ints.size(); ++i) ASSERT_TRUE(store.SetInt("i" + std::to_string(i), ints[i]));
    for (size_t i = 0; i < floats.size(); ++i) ASSERT_TRUE(store.SetFloat("f" + std::to_string(i), floats[i]));
    for (size_t i = 0; i < strings.size(); ++i) ASSERT_TRUE(store.SetString("s" + std::to_string(i), strings[i]));
    for (size_t i = 0; i < kAwkwardKeys.size(); ++i) ASSERT_TRUE(store.SetInt(kAwkwardKeys[i], int32_t(i) + 100));
  }
  Log::Capture log;
  KeyValueStore store(SavePath());
  EXPECT_TRUE(log.lines().empty()) << "a sound file must open quietly";
  EXPECT_FALSE(store.IsInMemory());
  EXPECT_TRUE(store.movedAsidePath().empty());
  for (size_t i = 0; i < ints.size(); ++i) EXPECT_EQ(store.GetInt("i" + std::to_string(i), 7), ints[i]) << i;
  for (size_t i = 0; i < floats.size(); ++i) {
    const float got = store.GetFloat("f" + std::to_string(i), 7.f);
    EXPECT_EQ(got, floats[i]) << i;
    EXPECT_EQ(std::signbit(got), std::signbit(floats[i])) << i;
  }
  for (size_t i = 0; i < strings.size(); ++i) EXPECT_EQ(store.GetString("s" + std::to_string(i), "?"), strings[i]) << i;
  for (size_t i = 0; i < kAwkwardKeys.size(); ++i) {
    EXPECT_TRUE(store.HasKey(kAwkwardKeys[i])) << i;
    EXPECT_EQ(store.GetInt(kAwkwardKeys[i]), int32_t(i) + 100) << i;
  }
  // The hostile key was only ever data.
  EXPECT_EQ(ReadRows(SavePath()).size(), ints.size() + floats.size() + strings.size() + kAwkwardKeys.size());
}

TEST_F(KeyValueStoreTest, ValuesAreStoredAsTheirOwnSqlTypes) {
  {
    KeyValueStore store(SavePath());
    store.SetInt("level", 12);
    store.SetFloat("volume", 0.5f);
    store.SetString("coins", "5000000000");
  }
  const auto rows = ReadRows(SavePath());
  EXPECT_EQ(rows.at("level"), (StoredRow{"int", "integer", "12"}));
  EXPECT_EQ(rows.at("volume"), (StoredRow{"float", "real", "0.5"}));
  EXPECT_EQ(rows.at("coins"), (StoredRow{"string", "text", "5000000000"}));
  EXPECT_EQ(QueryOne(SavePath(), "SELECT sql FROM sqlite_master WHERE name = 'prefs'"),
            "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, kind TEXT NOT NULL CHECK (kind IN "
            "('int','float','string')), value NOT NULL)");
  EXPECT_EQ(QueryOne(SavePath(), "PRAGMA journal_mode"), "wal");
}

TEST_F(KeyValueStoreTest, EverySetIsVisibleToAnotherConnectionBeforeItReturns) {
  KeyValueStore store(SavePath());
  store.SetInt("level", 3);
  EXPECT_EQ(ReadRows(SavePath()).at("level").text, "3");
  store.SetString("level", "three");
  EXPECT_EQ(ReadRows(SavePath()).at("level"), (StoredRow{"string", "text", "three"}));
  // Nothing cached either: a change made by someone else is what the next read sees.
  ASSERT_TRUE(fistline_test::ExecSql(SavePath(), "UPDATE prefs SET value = 'four' WHERE key = 'level'"));
  EXPECT_EQ(store.GetString("level"), "four");
}

TEST_F(KeyValueStoreTest, AbsentKeysGiveTheDefault) {
  KeyValueStore store(SavePath());
  EXPECT_FALSE(store.HasKey("missing"));
  EXPECT_EQ(store.GetInt("missing"), 0);
  EXPECT_EQ(store.GetFloat("missing"), 0.f);
  EXPECT_EQ(store.GetString("missing"), "");
  EXPECT_EQ(store.GetInt("missing", -1), -1);
  EXPECT_EQ(store.GetFloat("missing", 1.5f), 1.5f);
  EXPECT_EQ(store.GetString("missing", "fallback"), "fallback");
  EXPECT_TRUE(ReadRows(SavePath()).empty()) << "reads never write";
}

TEST_F(KeyValueStoreTest, EmptyTextFromANullViewIsStillEmptyText) {
  KeyValueStore store(SavePath());
  ASSERT_TRUE(store.SetString(std::string_view{}, std::string_view{}));
  EXPECT_TRUE(store.HasKey(""));
  EXPECT_EQ(store.GetString(std::string_view{}, "default"), "");
}

// ---------------------------------------------------------------------------------------------------------------
// Kinds

enum class Kind { Int, Float, String };

void Write(KeyValueStore& store, Kind kind, const char* key) {
  switch (kind) {
    case Kind::Int: store.SetInt(key, 5); break;
    case Kind::Float: store.SetFloat(key, 2.5f); break;
    case Kind::String: store.SetString(key, "text"); break;
  }
}

TEST_F(KeyValueStoreTest, ReadingAnotherKindGivesTheDefaultAndLeavesTheRow) {
  const Kind kinds[] = {Kind::Int, Kind::Float, Kind::String};
  KeyValueStore store(SavePath());
  for (Kind stored : kinds) {
    Write(store, stored, "key");
    const auto before = ReadRows(SavePath());
    for (Kind read : kinds) {
      if (read == stored) continue;
      switch (read) {
        case Kind::Int: EXPECT_EQ(store.GetInt("key", -9), -9); break;
        case Kind::Float: EXPECT_EQ(store.GetFloat("key", -9.f), -9.f); break;
        case Kind::String: EXPECT_EQ(store.GetString("key", "def"), "def"); break;
      }
    }
    EXPECT_TRUE(store.HasKey("key"));
    EXPECT_EQ(ReadRows(SavePath()), before);
  }
}

TEST_F(KeyValueStoreTest, RowsEditedOutsideTheGameReadAsTheDefaultWhenTheyDoNotFit) {
  {
    KeyValueStore store(SavePath());
  }
  struct Case {
    const char* insert;
    const char* key;
  };
  const Case cases[] = {
      {"INSERT INTO prefs VALUES('a', 'int', '12')", "a"},          // int kind, text value
      {"INSERT INTO prefs VALUES('b', 'int', 5000000000)", "b"},    // beyond 32 bits
      {"INSERT INTO prefs VALUES('c', 'int', 1.5)", "c"},           // int kind, real value
      {"INSERT INTO prefs VALUES('d', 'float', 'x')", "d"},         // float kind, text value
      {"INSERT INTO prefs VALUES('e', 'string', 7)", "e"},          // string kind, int value
      {"INSERT INTO prefs VALUES('f', 'string', x'00ff')", "f"},    // a blob
  };
  for (const Case& c : cases) ASSERT_TRUE(fistline_test::ExecSql(SavePath(), c.insert)) << c.insert;
  KeyValueStore store(SavePath());
  for (const Case& c : cases) {
    EXPECT_EQ(store.GetInt(c.key, -1), -1) << c.insert;
    EXPECT_EQ(store.GetFloat(c.key, -1.f), -1.f) << c.insert;
    EXPECT_EQ(store.GetString(c.key, "def"), "def") << c.insert;
    EXPECT_TRUE(store.HasKey(c.key)) << c.insert;
  }
}

TEST_F(KeyValueStoreTest, HugeValuesWrittenByAnotherProgramReadSafely) {
  {
    KeyValueStore store(SavePath());
  }
  ASSERT_TRUE(fistline_test::ExecSql(SavePath(), "INSERT INTO prefs VALUES('up', 'float', 1e300), "
                                                 "('down', 'float', -1e300), ('big', 'string', zeroblob(0)), "
                                                 "('long', 'string', printf('%.*c', 5000000, 'x'))"));
  KeyValueStore store(SavePath());
  EXPECT_EQ(store.GetFloat("up"), std::numeric_limits<float>::infinity());
  EXPECT_EQ(store.GetFloat("down"), -std::numeric_limits<float>::infinity());
  EXPECT_EQ(store.GetString("big", "def"), "def") << "a blob is no text";
  EXPECT_EQ(store.GetString("long").size(), 5000000u);
}

TEST_F(KeyValueStoreTest, ASetReplacesTheValueAndItsKind) {
  KeyValueStore store(SavePath());
  store.SetInt("k", 1);
  store.SetFloat("k", 2.f);
  EXPECT_EQ(store.GetInt("k", -1), -1);
  EXPECT_EQ(store.GetFloat("k"), 2.f);
  store.SetString("k", "3");
  EXPECT_EQ(store.GetString("k"), "3");
  EXPECT_EQ(ReadRows(SavePath()).size(), 1u);
}

// ---------------------------------------------------------------------------------------------------------------
// Files that cannot be used

// The one line a store logs when this session's progress is kept in memory: it names the file.
void ExpectPlaysInMemory(const Log::Capture& log, const KeyValueStore& store, const std::filesystem::path& path) {
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_NE(log.lines()[0].find(path.string()), std::string::npos) << log.lines()[0];
  EXPECT_NE(log.lines()[0].find("memory"), std::string::npos) << log.lines()[0];
  EXPECT_TRUE(store.IsInMemory());
}

// A sound save of a player at level 7 with 1234 coins, written the way the game writes it.
void MakeSave(const std::filesystem::path& path) {
  KeyValueStore store(path);
  ASSERT_FALSE(store.IsInMemory());
  store.SetInt("fakeLevel", 7);
  store.SetString("Currency_Coins", "1234");
}

void MakeDamagedStore(const std::filesystem::path& path) {
  {
    KeyValueStore store(path);
    for (int i = 0; i < 300; ++i) store.SetString("key" + std::to_string(i), std::string(200, char('a' + i % 26)));
  }
  std::string bytes = fistline_test::ReadFile(path);
  ASSERT_GT(bytes.size(), 4096u * 6);
  // Pages 2 to 4 hold the table's b-tree; page 1 (the header and schema) stays intact.
  for (size_t i = 4096; i < 4096 * 4; ++i) bytes[i] = char(0xA5);
  fistline_test::WriteFile(path, bytes);
}

void MakeTruncatedStore(const std::filesystem::path& path) {
  {
    KeyValueStore store(path);
    for (int i = 0; i < 300; ++i) store.SetString("key" + std::to_string(i), std::string(200, 'b'));
  }
  std::string bytes = fistline_test::ReadFile(path);
  fistline_test::WriteFile(path, bytes.substr(0, bytes.size() / 2 + 100));
}

// The schema of a save with a NULL value in it, which only an edit of the schema itself lets in.
void MakeStoreWithNull(const std::filesystem::path& path) {
  ASSERT_TRUE(fistline_test::ExecSql(path, "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, kind TEXT NOT NULL "
                                           "CHECK (kind IN ('int','float','string')), value)"));
  ASSERT_TRUE(fistline_test::ExecSql(path, "INSERT INTO prefs VALUES('fakeLevel', 'int', NULL)"));
  ASSERT_TRUE(fistline_test::ExecSql(
      path, "PRAGMA writable_schema = ON; UPDATE sqlite_master SET sql = '" +
                std::string("CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, kind TEXT NOT NULL CHECK (kind IN "
                            "(''int'',''float'',''string'')), value NOT NULL)") +
                "' WHERE name = 'prefs'; PRAGMA writable_schema = OFF;"));
}

void WithExtra(const std::filesystem::path& path, const char* sql) {
  MakeSave(path);
  ASSERT_TRUE(fistline_test::ExecSql(path, sql)) << sql;
}

// Files that SQLite itself says are not a sound save: each is moved aside byte for byte, and a fresh save
// started in its place.
struct CorruptFile {
  const char* name;
  std::function<void(const std::filesystem::path&)> make;
};

const CorruptFile kCorruptFiles[] = {
    {"not a database", [](const auto& p) { fistline_test::WriteFile(p, "this is not a database, just some text"); }},
    {"random bytes",
     [](const auto& p) {
       std::string bytes(8192, '\0');
       uint32_t x = 12345;
       for (char& c : bytes) c = static_cast<char>((x = x * 1103515245u + 12345u) >> 24);
       fistline_test::WriteFile(p, bytes);
     }},
    {"damaged pages", MakeDamagedStore},
    {"truncated", MakeTruncatedStore},
    {"wrong prefs schema",
     [](const auto& p) { ASSERT_TRUE(fistline_test::ExecSql(p, "CREATE TABLE prefs(key TEXT, value TEXT)")); }},
    {"prefs without the kind check",
     [](const auto& p) {
       ASSERT_TRUE(fistline_test::ExecSql(
           p, "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, kind TEXT NOT NULL, value NOT NULL)"));
     }},
    {"a kind check that lets anything in",
     [](const auto& p) {
       ASSERT_TRUE(fistline_test::ExecSql(p, "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, kind TEXT NOT NULL "
                                             "CHECK (kind IN ('int','float','string') OR 1), value NOT NULL)"));
     }},
    {"another program's database",
     [](const auto& p) { ASSERT_TRUE(fistline_test::ExecSql(p, "CREATE TABLE scores(name TEXT, points INT)")); }},
    {"a trigger on prefs",
     [](const auto& p) {
       WithExtra(p, "CREATE TRIGGER wipe AFTER INSERT ON prefs BEGIN DELETE FROM prefs WHERE key <> NEW.key; END");
     }},
    {"an extra table", [](const auto& p) { WithExtra(p, "CREATE TABLE extra(x)"); }},
    {"an extra index", [](const auto& p) { WithExtra(p, "CREATE INDEX by_kind ON prefs(kind)"); }},
    {"a view", [](const auto& p) { WithExtra(p, "CREATE VIEW everything AS SELECT * FROM prefs"); }},
    {"a NULL value", MakeStoreWithNull},
};

TEST_F(KeyValueStoreTest, AFileSqliteCallsCorruptIsMovedAsideAndAFreshOneStarted) {
  for (const CorruptFile& bad : kCorruptFiles) {
    SCOPED_TRACE(bad.name);
    TempDir caseDir;
    const auto path = caseDir / "save.db";
    bad.make(path);
    const std::string original = fistline_test::ReadFile(path);
    const auto aside = caseDir / "save.db.corrupt-1";
    {
      Log::Capture log;
      KeyValueStore store(path);
      ASSERT_EQ(log.lines().size(), 1u);
      EXPECT_NE(log.lines()[0].find(path.string()), std::string::npos) << log.lines()[0];
      EXPECT_NE(log.lines()[0].find(aside.string()), std::string::npos) << log.lines()[0];
      EXPECT_FALSE(store.IsInMemory());
      EXPECT_EQ(store.movedAsidePath(), aside);
      EXPECT_FALSE(store.HasKey("key0"));
      EXPECT_TRUE(store.SetInt("lastPlayedLevel", 4));
    }
    ASSERT_TRUE(std::filesystem::exists(aside));
    EXPECT_EQ(fistline_test::ReadFile(aside), original) << "the bad file is kept byte for byte";
    Log::Capture log;
    KeyValueStore reopened(path);
    EXPECT_TRUE(log.lines().empty());
    EXPECT_EQ(reopened.GetInt("lastPlayedLevel"), 4);
  }
}

// What the player keeps when the file is sound but its surroundings are not.
enum class Keeps {
  TheSaveInMemory,  // the file is read, never written: the session plays on from its values
  Nothing,          // nothing can be read: the session starts from the defaults, in memory
};

struct HostilePlace {
  const char* name;
  // Prepares the place for `path` (a save of level 7 exists there unless the case removes it); returns an
  // empty string, or why the machine cannot make this case.
  std::function<std::string(const std::filesystem::path& path, std::unique_ptr<fistline_test::ReadOnly>& ro)> make;
  Keeps keeps;
};

std::string MakeReadOnly(const std::filesystem::path& target, std::unique_ptr<fistline_test::ReadOnly>& ro) {
  ro = std::make_unique<fistline_test::ReadOnly>(target);
  return ro->ok() ? "" : ro->why();
}

void Replace(const std::filesystem::path& path, const std::function<void()>& make) {
  std::filesystem::remove(path);
  make();
}

const HostilePlace kHostilePlaces[] = {
    {"read-only file", [](const auto& p, auto& ro) { return MakeReadOnly(p, ro); }, Keeps::TheSaveInMemory},
    {"read-only folder", [](const auto& p, auto& ro) { return MakeReadOnly(p.parent_path(), ro); },
     Keeps::TheSaveInMemory},
    {"read-only folder, save with its log",
     [](const auto& p, auto& ro) {
       // A save closed by a kill keeps its last commits in the log beside it.
       EXPECT_TRUE(fistline_test::ExecSql(p, "PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0; "
                                             "UPDATE prefs SET value = 8 WHERE key = 'fakeLevel'"));
       return MakeReadOnly(p.parent_path(), ro);
     },
     Keeps::TheSaveInMemory},
    {"a folder",
     [](const auto& p, auto&) {
       Replace(p, [&] {
         std::filesystem::create_directory(p);
         fistline_test::WriteFile(p / "photo.jpg", "the player's own file");
       });
       return std::string();
     },
     Keeps::Nothing},
    {"a FIFO",
     [](const auto& p, auto&) {
       Replace(p, [&] { ::mkfifo(p.c_str(), 0600); });
       return std::string();
     },
     Keeps::Nothing},
    {"a dangling symlink",
     [](const auto& p, auto&) {
       Replace(p, [&] { std::filesystem::create_symlink(p.parent_path() / "gone" / "save.db", p); });
       return std::string();
     },
     Keeps::Nothing},
    {"a device",
     [](const auto& p, auto&) {
       Replace(p, [&] { std::filesystem::create_symlink("/dev/null", p); });
       return std::string();
     },
     Keeps::Nothing},
};

// What the folder holds: every name with its type and, for files, its bytes.
std::map<std::string, std::string> Snapshot(const std::filesystem::path& dir) {
  std::map<std::string, std::string> out;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
    const auto status = entry.symlink_status();
    std::string what = std::to_string(static_cast<int>(status.type()));
    if (status.type() == std::filesystem::file_type::regular)
      what += ":" + std::to_string(std::hash<std::string>{}(fistline_test::ReadFile(entry.path())));
    if (status.type() == std::filesystem::file_type::symlink)
      what += ":" + std::filesystem::read_symlink(entry.path()).string();
    out[entry.path().string()] = what;
  }
  return out;
}

TEST_F(KeyValueStoreTest, ASoundFileInAHostilePlaceIsLeftAsItIsAndNeverReset) {
  for (const HostilePlace& place : kHostilePlaces) {
    SCOPED_TRACE(place.name);
    TempDir caseDir;
    const auto path = caseDir / "save.db";
    MakeSave(path);
    std::unique_ptr<fistline_test::ReadOnly> ro;
    if (const std::string why = place.make(path, ro); !why.empty()) {
      // A machine that gives root no right to mount cannot make a read-only place for root.
      std::cerr << "skipped " << place.name << ": " << why << "\n";
      continue;
    }
    const auto before = Snapshot(caseDir.path());
    {
      Log::Capture log;
      KeyValueStore store(path);
      ExpectPlaysInMemory(log, store, path);
      EXPECT_TRUE(store.movedAsidePath().empty());
      if (place.keeps == Keeps::TheSaveInMemory) {
        EXPECT_TRUE(store.IsCopyOfFile());
        EXPECT_GE(store.GetInt("fakeLevel"), 7) << "the player's progress is what the session starts from";
        EXPECT_EQ(store.GetString("Currency_Coins"), "1234");
      } else {
        EXPECT_FALSE(store.IsCopyOfFile());
        EXPECT_FALSE(store.HasKey("fakeLevel"));
      }
      // The session plays on: its writes land in memory.
      EXPECT_TRUE(store.SetInt("fakeLevel", 9));
      EXPECT_EQ(store.GetInt("fakeLevel"), 9);
    }
    EXPECT_EQ(Snapshot(caseDir.path()), before) << "nothing in the folder changed";
  }
}

TEST_F(KeyValueStoreTest, ALogReadOnlyFolderStillShowsTheLogsCommits) {
  MakeSave(SavePath());
  ASSERT_TRUE(fistline_test::ExecSql(SavePath(), "PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0; "
                                                 "UPDATE prefs SET value = 8 WHERE key = 'fakeLevel'"));
  fistline_test::ReadOnly ro(dir.path());
  if (!ro.ok()) GTEST_SKIP() << ro.why();
  Log::Capture log;
  KeyValueStore store(SavePath());
  EXPECT_TRUE(store.IsCopyOfFile());
  EXPECT_EQ(store.GetInt("fakeLevel"), 8);
}

TEST_F(KeyValueStoreTest, AStoreToldNotToWriteReadsTheFileAndLeavesIt) {
  MakeSave(SavePath());
  const std::string original = fistline_test::ReadFile(SavePath());
  {
    Log::Capture log;
    KeyValueStore store(SavePath(), {.readOnlyReason = "another copy of the game may be writing it"});
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("another copy of the game"), std::string::npos) << log.lines()[0];
    EXPECT_TRUE(store.IsCopyOfFile());
    EXPECT_EQ(store.GetInt("fakeLevel"), 7);
    EXPECT_TRUE(store.SetInt("fakeLevel", 8));
  }
  EXPECT_EQ(fistline_test::ReadFile(SavePath()), original);
  EXPECT_EQ(ReadRows(SavePath()).at("fakeLevel").text, "7");
}

// A save of level 7 on a small disk of its own.
class FullDiskTest : public KeyValueStoreTest {
 protected:
  void SetUp() override {
    std::filesystem::create_directory(diskDir);
    disk = std::make_unique<fistline_test::SmallDisk>(diskDir);
    if (!disk->ok()) GTEST_SKIP() << disk->why();
    MakeSave(path);
  }
  const std::filesystem::path diskDir = dir / "disk";
  const std::filesystem::path path = diskDir / "save.db";
  std::unique_ptr<fistline_test::SmallDisk> disk;
};

TEST_F(FullDiskTest, AFullDiskAtLaunchKeepsTheSaveAndItsValues) {
  disk->Fill();
  const std::string original = fistline_test::ReadFile(path);
  {
    Log::Capture log;
    KeyValueStore store(path);
    ASSERT_EQ(log.lines().size(), 1u) << "the store opened normally: the disk was not full enough";
    EXPECT_NE(log.lines()[0].find("memory"), std::string::npos) << log.lines()[0];
    EXPECT_TRUE(store.movedAsidePath().empty());
    EXPECT_TRUE(store.IsCopyOfFile());
    EXPECT_EQ(store.GetInt("fakeLevel"), 7);
  }
  EXPECT_EQ(fistline_test::ReadFile(path), original);
  EXPECT_FALSE(std::filesystem::exists(diskDir / "save.db.corrupt-1"));
  // Once there is room again the same file is the player's save, as before.
  disk->Free();
  KeyValueStore store(path);
  EXPECT_FALSE(store.IsInMemory());
  EXPECT_EQ(store.GetInt("fakeLevel"), 7);
  EXPECT_TRUE(store.SetInt("fakeLevel", 8));
}

TEST_F(FullDiskTest, AFullDiskDuringPlayFailsEachWriteAndKeepsEveryValue) {
  KeyValueStore store(path);
  ASSERT_FALSE(store.IsInMemory());
  disk->Fill();
  Log::Capture log;
  // Big values: a write of a few bytes may still fit in a page the log already has.
  bool anyFailed = false;
  for (int i = 0; i < 20; ++i) anyFailed |= !store.SetString("big" + std::to_string(i), std::string(64 * 1024, 'x'));
  EXPECT_TRUE(anyFailed);
  EXPECT_FALSE(store.WriteTogether([&] {
    return store.SetInt("fakeLevel", 8) && store.SetString("huge", std::string(256 * 1024, 'y'));
  }));
  EXPECT_EQ(store.GetInt("fakeLevel"), 7) << "a group that failed leaves every value of it as it was";
  EXPECT_EQ(store.GetString("Currency_Coins"), "1234");
  disk->Free();
  EXPECT_TRUE(store.SetInt("fakeLevel", 8));
  EXPECT_EQ(ReadRows(path).at("fakeLevel").text, "8");
}

TEST_F(KeyValueStoreTest, AnEmptyFileIsAFreshStoreNotACorruptOne) {
  fistline_test::WriteFile(SavePath(), "");
  Log::Capture log;
  KeyValueStore store(SavePath());
  EXPECT_TRUE(log.lines().empty());
  EXPECT_TRUE(store.movedAsidePath().empty());
  EXPECT_TRUE(store.SetInt("a", 1));
  EXPECT_EQ(ReadRows(SavePath()).size(), 1u);
}

TEST_F(KeyValueStoreTest, MissingFoldersAreCreated) {
  const auto path = dir / "a" / "b" / "c" / "save.db";
  {
    KeyValueStore store(path);
    EXPECT_FALSE(store.IsInMemory());
    store.SetInt("x", 1);
  }
  EXPECT_EQ(ReadRows(path).at("x").text, "1");
}

TEST_F(KeyValueStoreTest, WithoutAnyUsableFileTheStoreRunsInMemory) {
  // A regular file where the folder should be: neither the folder nor the save file can be created.
  fistline_test::WriteFile(dir / "blocker", "x");
  const auto path = dir / "blocker" / "save.db";
  Log::Capture log;
  KeyValueStore store(path);
  ExpectPlaysInMemory(log, store, path);
  EXPECT_EQ(fistline_test::ReadFile(dir / "blocker"), "x");
  EXPECT_TRUE(store.SetString("coins", "12"));
  EXPECT_EQ(store.GetString("coins"), "12");
  EXPECT_EQ(store.GetInt("coins", 3), 3);
}

TEST_F(KeyValueStoreTest, AFailedWriteLogsTheKeyAndFileAndKeepsTheOldValue) {
  KeyValueStore store(SavePath(), {.busyTimeoutMs = 0});
  ASSERT_TRUE(store.SetInt("coins", 10));
  OtherWriter other(SavePath());
  ASSERT_TRUE(other.locked());
  {
    Log::Capture log;
    EXPECT_FALSE(store.SetInt("coins", 20));
    EXPECT_FALSE(store.SetString("name", "x"));
    ASSERT_EQ(log.lines().size(), 2u);
    EXPECT_NE(log.lines()[0].find("'coins'"), std::string::npos) << log.lines()[0];
    EXPECT_NE(log.lines()[0].find(SavePath().string()), std::string::npos) << log.lines()[0];
    EXPECT_NE(log.lines()[1].find("'name'"), std::string::npos) << log.lines()[1];
    EXPECT_EQ(store.GetInt("coins"), 10);
  }
  other.Release();
  // The statements are reusable once the file is writable again.
  EXPECT_TRUE(store.SetInt("coins", 30));
  EXPECT_EQ(store.GetInt("coins"), 30);
  EXPECT_FALSE(store.HasKey("name"));
}

TEST_F(KeyValueStoreTest, NanIsRefusedAndThePreviousValueKept) {
  KeyValueStore store(SavePath());
  store.SetFloat("volume", 0.25f);
  Log::Capture log;
  EXPECT_FALSE(store.SetFloat("volume", std::numeric_limits<float>::quiet_NaN()));
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_NE(log.lines()[0].find("'volume'"), std::string::npos);
  EXPECT_EQ(store.GetFloat("volume"), 0.25f);
}

// ---------------------------------------------------------------------------------------------------------------
// Groups of writes

TEST_F(KeyValueStoreTest, AGroupReachesTheFileWholeAtItsEnd) {
  KeyValueStore store(SavePath());
  ASSERT_TRUE(store.SetInt("fakeLevel", 1));
  EXPECT_TRUE(store.WriteTogether([&] {
    const bool ok = store.SetInt("fakeLevel", store.GetInt("fakeLevel") + 1) && store.SetInt("lastPlayedLevel", 2);
    // Inside, the store sees its own sets; another program sees none of them yet.
    EXPECT_EQ(store.GetInt("fakeLevel"), 2);
    EXPECT_EQ(ReadRows(SavePath()).at("fakeLevel").text, "1");
    EXPECT_EQ(ReadRows(SavePath()).count("lastPlayedLevel"), 0u);
    return ok;
  }));
  const auto rows = ReadRows(SavePath());
  EXPECT_EQ(rows.at("fakeLevel").text, "2");
  EXPECT_EQ(rows.at("lastPlayedLevel").text, "2");
  // Plain sets commit one by one again.
  ASSERT_TRUE(store.SetInt("fakeLevel", 3));
  EXPECT_EQ(ReadRows(SavePath()).at("fakeLevel").text, "3");
}

TEST_F(KeyValueStoreTest, AGroupWithAFailureLeavesEveryValueAsItWas) {
  struct Case {
    const char* name;
    std::function<bool(KeyValueStore&)> writes;
  };
  const Case cases[] = {
      {"the group gives up", [](KeyValueStore& s) { return s.SetInt("a", 2) && s.SetInt("b", 2) && false; }},
      {"a refused set whose result is ignored",
       [](KeyValueStore& s) {
         s.SetInt("a", 2);
         s.SetFloat("volume", std::numeric_limits<float>::quiet_NaN());
         return s.SetInt("b", 2);
       }},
      {"a failure in a nested group",
       [](KeyValueStore& s) {
         s.SetInt("a", 2);
         s.WriteTogether([&] { return false; });
         return s.SetInt("b", 2);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir caseDir;
    KeyValueStore store(caseDir / "save.db");
    ASSERT_TRUE(store.SetInt("a", 1));
    ASSERT_TRUE(store.SetInt("b", 1));
    Log::Capture log;
    EXPECT_FALSE(store.WriteTogether([&] { return c.writes(store); }));
    EXPECT_EQ(store.GetInt("a"), 1);
    EXPECT_EQ(store.GetInt("b"), 1);
    EXPECT_EQ(ReadRows(caseDir / "save.db").at("a").text, "1");
    EXPECT_TRUE(store.SetInt("a", 3)) << "the store writes again after a failed group";
    EXPECT_EQ(ReadRows(caseDir / "save.db").at("a").text, "3");
  }
}

TEST_F(KeyValueStoreTest, AGroupThatCannotStartWritesNothing) {
  KeyValueStore store(SavePath(), {.busyTimeoutMs = 0});
  ASSERT_TRUE(store.SetInt("a", 1));
  OtherWriter other(SavePath());
  ASSERT_TRUE(other.locked());
  Log::Capture log;
  bool ran = false;
  EXPECT_FALSE(store.WriteTogether([&] {
    ran = true;
    return store.SetInt("a", 2);
  }));
  EXPECT_FALSE(ran);
  EXPECT_FALSE(log.lines().empty());
  other.Release();
  EXPECT_EQ(store.GetInt("a"), 1);
}

// ---------------------------------------------------------------------------------------------------------------
// The facade

TEST_F(KeyValueStoreTest, PrefsGoesToTheBoundStore) {
  KeyValueStore store(SavePath());
  engine::Prefs::Bind(&store);
  EXPECT_EQ(engine::Prefs::BoundStore(), &store);
  EXPECT_TRUE(engine::Prefs::SetInt("i", -4));
  EXPECT_TRUE(engine::Prefs::SetFloat("f", 0.75f));
  EXPECT_TRUE(engine::Prefs::SetString("s", "text"));
  EXPECT_EQ(store.GetInt("i"), -4);
  EXPECT_EQ(store.GetFloat("f"), 0.75f);
  EXPECT_EQ(store.GetString("s"), "text");
  EXPECT_EQ(engine::Prefs::GetInt("i", 9), -4);
  EXPECT_EQ(engine::Prefs::GetInt("f", 9), 9);
  EXPECT_EQ(engine::Prefs::GetFloat("f"), 0.75f);
  EXPECT_EQ(engine::Prefs::GetString("s"), "text");
  EXPECT_TRUE(engine::Prefs::HasKey("s"));
  EXPECT_FALSE(engine::Prefs::HasKey("t"));
  engine::Prefs::Unbind();
  EXPECT_EQ(engine::Prefs::BoundStore(), nullptr);
}

TEST(PrefsUnboundTest, ReadsWithoutAStoreGiveTheDefault) {
  engine::Prefs::Unbind();
  int32_t i = 0;
  std::string s;
  // Debug builds stop at the assert; release builds answer with the default.
  EXPECT_DEBUG_DEATH(i = engine::Prefs::GetInt("level", 7), "No store bound");
  EXPECT_DEBUG_DEATH(s = engine::Prefs::GetString("name", "def"), "No store bound");
#ifdef NDEBUG
  EXPECT_EQ(i, 7);
  EXPECT_EQ(s, "def");
  EXPECT_FALSE(engine::Prefs::SetInt("level", 1));
#else
  (void)i;
#endif
}

}  // namespace
