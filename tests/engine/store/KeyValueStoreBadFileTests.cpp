// The files a store cannot use as they are: corrupt files, hostile places, a full disk, the in-memory
// fallback and writes that fail. What the player keeps in each case is what these tests pin.
#include "engine/store/KeyValueStore.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "engine/store/SaveFileFaults.h"
#include "engine/store/SaveFileRows.h"
#include "engine/store/StoreFixture.h"

using engine::KeyValueStore;
using engine::Log;
using fistline_test::KeyValueStoreTest;
using fistline_test::OtherWriter;
using fistline_test::ReadRows;
using fistline_test::TempDir;

namespace {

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

}  // namespace
