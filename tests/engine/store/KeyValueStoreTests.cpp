#include "engine/store/KeyValueStore.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/store/Prefs.h"
#include "engine/store/SaveFileRows.h"

using engine::KeyValueStore;
using engine::Log;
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

struct BadFile {
  const char* name;
  std::function<void(const std::filesystem::path&)> make;
  bool isFile;  // the original bytes can be compared after the move
};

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

const BadFile kBadFiles[] = {
    {"not a database", [](const auto& p) { fistline_test::WriteFile(p, "this is not a database, just some text"); },
     true},
    {"wrong prefs schema",
     [](const auto& p) { ASSERT_TRUE(fistline_test::ExecSql(p, "CREATE TABLE prefs(key TEXT, value TEXT)")); }, true},
    {"prefs without the kind check",
     [](const auto& p) {
       ASSERT_TRUE(fistline_test::ExecSql(
           p, "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, kind TEXT NOT NULL, value NOT NULL)"));
     },
     true},
    {"another program's database",
     [](const auto& p) { ASSERT_TRUE(fistline_test::ExecSql(p, "CREATE TABLE scores(name TEXT, points INT)")); },
     true},
    {"damaged pages", MakeDamagedStore, true},
    {"a folder", [](const auto& p) { std::filesystem::create_directory(p); }, false},
};

TEST_F(KeyValueStoreTest, AFileThatCannotBeUsedIsMovedAsideAndAFreshOneStarted) {
  for (const BadFile& bad : kBadFiles) {
    SCOPED_TRACE(bad.name);
    TempDir caseDir;
    const auto path = caseDir / "save.db";
    bad.make(path);
    const std::string original = bad.isFile ? fistline_test::ReadFile(path) : "";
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
    if (bad.isFile) {
      EXPECT_EQ(fistline_test::ReadFile(aside), original) << "the bad file is kept byte for byte";
    }
    Log::Capture log;
    KeyValueStore reopened(path);
    EXPECT_TRUE(log.lines().empty());
    EXPECT_EQ(reopened.GetInt("lastPlayedLevel"), 4);
  }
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

TEST_F(KeyValueStoreTest, EachBadFileGetsItsOwnAsideName) {
  fistline_test::WriteFile(SavePath(), "first bad file");
  { KeyValueStore store(SavePath()); }
  fistline_test::WriteFile(SavePath(), "second bad file");
  {
    KeyValueStore store(SavePath());
    EXPECT_EQ(store.movedAsidePath(), dir / "save.db.corrupt-2");
    EXPECT_TRUE(store.SetInt("fresh", 1));
  }
  EXPECT_EQ(fistline_test::ReadFile(dir / "save.db.corrupt-1"), "first bad file");
  EXPECT_EQ(fistline_test::ReadFile(dir / "save.db.corrupt-2"), "second bad file");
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
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_NE(log.lines()[0].find(path.string()), std::string::npos) << log.lines()[0];
  EXPECT_NE(log.lines()[0].find("memory"), std::string::npos) << log.lines()[0];
  EXPECT_TRUE(store.IsInMemory());
  EXPECT_EQ(fistline_test::ReadFile(dir / "blocker"), "x");
  EXPECT_TRUE(store.SetString("coins", "12"));
  EXPECT_EQ(store.GetString("coins"), "12");
  EXPECT_EQ(store.GetInt("coins", 3), 3);
}

TEST_F(KeyValueStoreTest, AFailedWriteLogsTheKeyAndFileAndKeepsTheOldValue) {
  KeyValueStore store(SavePath(), {.busyTimeoutMs = 0});
  ASSERT_TRUE(store.SetInt("coins", 10));
  // Another program holds the write lock, the way a full or read-only disk refuses the write.
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(SavePath().c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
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
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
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
