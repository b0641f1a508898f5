// A corrupt save file is moved aside with its journals under one free number, and never deleted.
#include "engine/store/SaveFileMoveAside.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/store/KeyValueStore.h"
#include "engine/store/SaveFileRows.h"

using engine::KeyValueStore;
using fistline_test::ReadFile;
using fistline_test::ReadRows;
using fistline_test::TempDir;
using fistline_test::WriteFile;

namespace {

constexpr const char* kGarbage = "this is not a database, just some text";

TEST(SaveFileMoveAside, EachBadFileGetsItsOwnAsideName) {
  TempDir dir;
  const auto save = dir / "save.db";
  WriteFile(save, "first bad file");
  { KeyValueStore store(save); }
  WriteFile(save, "second bad file");
  {
    KeyValueStore store(save);
    EXPECT_EQ(store.movedAsidePath(), dir / "save.db.corrupt-2");
    EXPECT_TRUE(store.SetInt("fresh", 1));
  }
  EXPECT_EQ(ReadFile(dir / "save.db.corrupt-1"), "first bad file");
  EXPECT_EQ(ReadFile(dir / "save.db.corrupt-2"), "second bad file");
  EXPECT_EQ(ReadRows(save).size(), 1u);
}

// The journals found beside a bad file leave with it, byte for byte, under its new number; none of them is
// left for the fresh save to replay. (A journal with bytes whose header SQLite cannot read holds no commit,
// and SQLite removes it itself the moment it looks at the file: there is nothing of it left to move.)
TEST(SaveFileMoveAside, TheJournalsBesideABadFileGoWithIt) {
  struct Case {
    const char* name;
    std::map<std::string, std::string> journals;  // suffix -> bytes
  };
  const Case cases[] = {
      {"an empty log", {{"-wal", ""}}},
      {"an empty log and its index", {{"-wal", ""}, {"-shm", std::string(32768, 's')}}},
      {"an empty rollback journal", {{"-journal", ""}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const auto save = dir / "save.db";
    WriteFile(save, kGarbage);
    for (const auto& [suffix, bytes] : c.journals) WriteFile(dir / ("save.db" + suffix), bytes);
    {
      engine::Log::Capture log;
      KeyValueStore store(save);
      ASSERT_EQ(store.movedAsidePath(), dir / "save.db.corrupt-1");
      EXPECT_FALSE(store.IsInMemory());
      EXPECT_TRUE(store.SetInt("fresh", 1));
    }
    EXPECT_EQ(ReadFile(dir / "save.db.corrupt-1"), kGarbage);
    for (const auto& [suffix, bytes] : c.journals) {
      const auto moved = dir / ("save.db.corrupt-1" + suffix);
      ASSERT_TRUE(std::filesystem::exists(moved)) << suffix;
      EXPECT_EQ(ReadFile(moved), bytes) << suffix;
    }
    EXPECT_EQ(ReadRows(save).size(), 1u) << "the fresh save holds only its own write";
  }
}

// A number is taken as soon as any of its four names is: a log left behind from an earlier bad file is never
// paired with a new one, and stays as it is.
TEST(SaveFileMoveAside, ANumberWithAnOrphanJournalIsPassedOver) {
  struct Case {
    std::vector<std::string> present;  // names already in the folder
    std::string expected;
  };
  const Case cases[] = {
      {{"save.db.corrupt-1-wal"}, "save.db.corrupt-2"},
      {{"save.db.corrupt-1-shm"}, "save.db.corrupt-2"},
      {{"save.db.corrupt-1-journal"}, "save.db.corrupt-2"},
      {{"save.db.corrupt-1", "save.db.corrupt-2-wal"}, "save.db.corrupt-3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.present.back());
    TempDir dir;
    const auto save = dir / "save.db";
    for (const std::string& name : c.present) WriteFile(dir / name, "someone else's " + name);
    WriteFile(save, kGarbage);
    WriteFile(dir / "save.db-wal", "");
    EXPECT_EQ(engine::store_detail::NextAsidePath(save), dir / c.expected);
    {
      engine::Log::Capture log;
      KeyValueStore store(save);
      EXPECT_EQ(store.movedAsidePath(), dir / c.expected);
    }
    EXPECT_EQ(ReadFile(dir / c.expected), kGarbage);
    EXPECT_TRUE(std::filesystem::exists(dir / (c.expected + "-wal"))) << "its own log went with it";
    EXPECT_EQ(ReadFile(dir / (c.expected + "-wal")), "");
    for (const std::string& name : c.present) EXPECT_EQ(ReadFile(dir / name), "someone else's " + name) << name;
  }
}

}  // namespace
