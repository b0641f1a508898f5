/*
 * Checks that what goes into a key-value save comes back with the same value and kind, and that
 * the file itself holds what the store claims. Tests write through a store, then look twice:
 * through its getters, and past it with SQL or row reads on the same path, which shows what has
 * really been committed. Several tests close a first store at the end of an inner scope so that
 * the next one must start from the file. The later tests cover grouped writes, which commit whole
 * or not at all, and the global facade, which needs a store bound before use and unbound
 * afterwards.
 */
#include "engine/store/KeyValueStore.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/store/Prefs.h"
#include "engine/store/SaveFileFaults.h"
#include "engine/store/SaveFileRows.h"
#include "engine/store/StoreFixture.h"

using engine::KeyValueStore;
using engine::Log;
using fistline_test::KeyValueStoreTest;
using fistline_test::OtherWriter;
using fistline_test::ReadRows;
using fistline_test::StoredRow;
using fistline_test::TempDir;

namespace {

// Gives the first column of the first row as text, or an empty string when the statement does not
// prepare or yields no row. It opens its own read-only connection, so it sees committed data only.
std::string QueryOne(const std::filesystem::path& path, const char* sql) {
  sqlite3* db = nullptr;
  std::string out;
  sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* s = nullptr;
  if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
    out = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
  // The text pointer belongs to the statement, so it has been copied into the result before this
  // point. Finalizing has to come before closing, because SQLite refuses to close a connection
  // that still has a live statement.
  sqlite3_finalize(s);
  sqlite3_close(db);
  return out;
}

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
    // This store lives only in the inner scope. Its destruction before the second open is what
    // makes the later reads come from the file.
    KeyValueStore store(SavePath());
    for (size_t i = 0; i < ints.size(); ++i) ASSERT_TRUE(store.SetInt("i" + std::to_string(i), ints[i]));
    for (size_t i = 0; i < floats.size(); ++i) ASSERT_TRUE(store.SetFloat("f" + std::to_string(i), floats[i]));
    for (size_t i = 0; i < strings.size(); ++i) ASSERT_TRUE(store.SetString("s" + std::to_string(i), strings[i]));
    // Each awkward key gets its own number, from 100 up, so two keys that were confused, such as
    // one cut short at its inner NUL, would show up as a wrong value.
    for (size_t i = 0; i < kAwkwardKeys.size(); ++i) ASSERT_TRUE(store.SetInt(kAwkwardKeys[i], int32_t(i) + 100));
  }
  Log::Capture log;
  KeyValueStore store(SavePath());
  EXPECT_TRUE(log.lines().empty()) << "a sound file must open quietly";
  EXPECT_FALSE(store.IsInMemory());
  EXPECT_TRUE(store.movedAsidePath().empty());
  // The default of 7 is not in the list, so a lost row cannot pass for a stored one. The float and
  // string loops pick their defaults by the same rule.
  for (size_t i = 0; i < ints.size(); ++i) EXPECT_EQ(store.GetInt("i" + std::to_string(i), 7), ints[i]) << i;
  for (size_t i = 0; i < floats.size(); ++i) {
    const float got = store.GetFloat("f" + std::to_string(i), 7.f);
    EXPECT_EQ(got, floats[i]) << i;
    // Negative zero compares equal to zero, so the equality check alone would miss a lost sign.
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

// The value column declares no type, so SQLite keeps each value in the type it was bound with: the
// digits of "5000000000" stay text instead of turning into an integer.
TEST_F(KeyValueStoreTest, ValuesAreStoredAsTheirOwnSqlTypes) {
  {
    KeyValueStore store(SavePath());
    store.SetInt("level", 12);
    store.SetFloat("volume", 0.5f);
    store.SetString("coins", "5000000000");
  }
  const auto rows = ReadRows(SavePath());
  // A row is compared as its kind, SQLite's own type name and the value as text. The volume of 0.5
  // is exact in binary, so its text form has no rounding tail.
  EXPECT_EQ(rows.at("level"), (StoredRow{"int", "integer", "12"}));
  EXPECT_EQ(rows.at("volume"), (StoredRow{"float", "real", "0.5"}));
  EXPECT_EQ(rows.at("coins"), (StoredRow{"string", "text", "5000000000"}));
  // SQLite keeps the text of the CREATE statement, so this pins the schema to the letter; even a
  // change of spacing fails here.
  EXPECT_EQ(QueryOne(SavePath(), "SELECT sql FROM sqlite_master WHERE name = 'prefs'"),
            "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, kind TEXT NOT NULL CHECK (kind IN "
            "('int','float','string')), value NOT NULL)");
  // WAL mode is recorded in the database file, which is why a separate connection can report it.
  EXPECT_EQ(QueryOne(SavePath(), "PRAGMA journal_mode"), "wal");
}

TEST_F(KeyValueStoreTest, EverySetIsVisibleToAnotherConnectionBeforeItReturns) {
  KeyValueStore store(SavePath());
  store.SetInt("level", 3);
  // The store is still open here, so a write held back until closing would be missing from these
  // rows.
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
  // A default string_view has a null data pointer, and SQLite binds null text as NULL, which both
  // NOT NULL columns would refuse. Key and value must therefore be bound as empty text for this
  // set to succeed.
  ASSERT_TRUE(store.SetString(std::string_view{}, std::string_view{}));
  EXPECT_TRUE(store.HasKey(""));
  EXPECT_EQ(store.GetString(std::string_view{}, "default"), "");
}

// ---------------------------------------------------------------------------------------------------------------
// Kinds

enum class Kind { Int, Float, String };

// The values differ from the defaults used by the reading test, so a getter that converted one
// kind to another would be noticed.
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
    // Rows are taken before and after the mismatched reads, so a getter that converted or deleted
    // the row would fail the comparison. The same key is reused, so each round also changes the
    // kind left by the last.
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
    // Opening a store creates the prefs table, which the raw inserts below need.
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
    // Every row goes through all three getters. Two fail on the kind; the matching one must also
    // reject the value itself: row b has kind int, but 5000000000 exceeds the 32-bit maximum of
    // 2147483647, so the answer is -1 and not a truncated number.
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
  // A float tops out near 3.4e38, so 1e300 has the right kind and type but no finite float value.
  // It reads as infinity, not as the default.
  EXPECT_EQ(store.GetFloat("up"), std::numeric_limits<float>::infinity());
  EXPECT_EQ(store.GetFloat("down"), -std::numeric_limits<float>::infinity());
  EXPECT_EQ(store.GetString("big", "def"), "def") << "a blob is no text";
  EXPECT_EQ(store.GetString("long").size(), 5000000u);
}

TEST_F(KeyValueStoreTest, ASetReplacesTheValueAndItsKind) {
  KeyValueStore store(SavePath());
  store.SetInt("k", 1);
  store.SetFloat("k", 2.f);
  // The float replaced the integer row, so the old 1 must not be found under the int kind.
  EXPECT_EQ(store.GetInt("k", -1), -1);
  EXPECT_EQ(store.GetFloat("k"), 2.f);
  store.SetString("k", "3");
  EXPECT_EQ(store.GetString("k"), "3");
  EXPECT_EQ(ReadRows(SavePath()).size(), 1u);
}

// ---------------------------------------------------------------------------------------------------------------
// Groups of writes

TEST_F(KeyValueStoreTest, AGroupReachesTheFileWholeAtItsEnd) {
  KeyValueStore store(SavePath());
  ASSERT_TRUE(store.SetInt("fakeLevel", 1));
  EXPECT_TRUE(store.WriteTogether([&] {
    // The level is read inside the group: 1 from the file plus 1 gives 2. The sets are joined by
    // &&, so a failed first one skips the second and the group reports failure.
    const bool ok = store.SetInt("fakeLevel", store.GetInt("fakeLevel") + 1) && store.SetInt("lastPlayedLevel", 2);
    // Inside, the store sees its own sets; another program sees none of them yet.
    EXPECT_EQ(store.GetInt("fakeLevel"), 2);
    // The group is still open, so a read by path finds the old 1. WAL lets such a reader work
    // while a writer has uncommitted changes.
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

// Failure is remembered by the group, not just taken from the callback's result. In the last two
// cases the callback ends by returning the result of a good set, yet the whole group must still be
// undone.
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
    // A fresh folder per case keeps one case's rows out of the next.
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
  // With no busy timeout, a locked file fails at once instead of making the test wait.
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
  // The group must take the write lock before it calls the callback, so code inside never runs,
  // side effects included, when nothing could be saved.
  EXPECT_FALSE(ran);
  EXPECT_FALSE(log.lines().empty());
  other.Release();
  EXPECT_EQ(store.GetInt("a"), 1);
}

// ---------------------------------------------------------------------------------------------------------------
// The facade

TEST_F(KeyValueStoreTest, PrefsGoesToTheBoundStore) {
  KeyValueStore store(SavePath());
  // Prefs is handed a pointer to a local store, so it must be unbound before the store is
  // destroyed. The checks here are EXPECTs, which carry on after a failure, so Unbind is still
  // reached.
  engine::Prefs::Bind(&store);
  EXPECT_EQ(engine::Prefs::BoundStore(), &store);
  EXPECT_TRUE(engine::Prefs::SetInt("i", -4));
  EXPECT_TRUE(engine::Prefs::SetFloat("f", 0.75f));
  EXPECT_TRUE(engine::Prefs::SetString("s", "text"));
  EXPECT_EQ(store.GetInt("i"), -4);
  EXPECT_EQ(store.GetFloat("f"), 0.75f);
  EXPECT_EQ(store.GetString("s"), "text");
  EXPECT_EQ(engine::Prefs::GetInt("i", 9), -4);
  // The key holds a float, so the facade gives the caller's default of 9, just as the store would.
  EXPECT_EQ(engine::Prefs::GetInt("f", 9), 9);
  EXPECT_EQ(engine::Prefs::GetFloat("f"), 0.75f);
  EXPECT_EQ(engine::Prefs::GetString("s"), "text");
  EXPECT_TRUE(engine::Prefs::HasKey("s"));
  EXPECT_FALSE(engine::Prefs::HasKey("t"));
  engine::Prefs::Unbind();
  EXPECT_EQ(engine::Prefs::BoundStore(), nullptr);
}

TEST(PrefsUnboundTest, ReadsWithoutAStoreGiveTheDefault) {
  // The binding is global, so clearing it first keeps this test independent of those run before
  // it.
  engine::Prefs::Unbind();
  // In debug builds the death test runs its statement in a child process, so these variables keep
  // their starting values here. In release builds it runs in place and assigns them, which is why
  // the results are compared only under NDEBUG.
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
