// The save file's log is copied back into the database off the main thread: what reaches the database file
// itself, and that writing never waits for it.
#include "engine/store/KeyValueStore.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/core/Log.h"
#include "engine/store/SaveFileRows.h"

using engine::KeyValueStore;
using fistline_test::ReadRows;
using fistline_test::TempDir;

namespace {

// The database file alone, copied without its log: what a checkpoint has put into the file proper.
std::map<std::string, fistline_test::StoredRow> RowsOfFileWithoutLog(const TempDir& dir) {
  const std::filesystem::path copy = dir / "copy.db";
  std::filesystem::copy_file(dir / "save.db", copy, std::filesystem::copy_options::overwrite_existing);
  return ReadRows(copy);
}

TEST(SaveFileCheckpointTest, CheckpointNowPutsEveryCommittedValueIntoTheDatabaseFile) {
  TempDir dir;
  KeyValueStore store(dir / "save.db");
  ASSERT_TRUE(store.SetInt("coins", 10));
  ASSERT_TRUE(store.SetString("name", "first"));
  // Before a checkpoint the values live in the log only.
  EXPECT_EQ(RowsOfFileWithoutLog(dir).count("coins"), 0u);

  ASSERT_TRUE(store.CheckpointNow());
  const auto rows = RowsOfFileWithoutLog(dir);
  ASSERT_EQ(rows.count("coins"), 1u);
  EXPECT_EQ(rows.at("coins").text, "10");
  ASSERT_EQ(rows.count("name"), 1u);
  EXPECT_EQ(rows.at("name").text, "first");
}

TEST(SaveFileCheckpointTest, ManyWritesWhileCheckpointsRunAllLandAndTheLatestValueWins) {
  TempDir dir;
  constexpr int kWrites = 1500;  // fifteen background checkpoints on the way
  {
    KeyValueStore store(dir / "save.db");
    for (int i = 0; i < kWrites; ++i) {
      ASSERT_TRUE(store.SetInt("key" + std::to_string(i % 40), i));
      ASSERT_EQ(store.GetInt("key" + std::to_string(i % 40), -1), i);
    }
    ASSERT_TRUE(store.CheckpointNow());
    const auto rows = RowsOfFileWithoutLog(dir);
    for (int k = 0; k < 40; ++k) {
      const int last = (kWrites - 1 - k) / 40 * 40 + k;  // the last i with i % 40 == k
      ASSERT_EQ(rows.count("key" + std::to_string(k)), 1u) << k;
      EXPECT_EQ(rows.at("key" + std::to_string(k)).text, std::to_string(last)) << k;
    }
  }
  // Closing copies the rest back and removes the log.
  EXPECT_FALSE(std::filesystem::exists(dir / "save.db-wal"));
  KeyValueStore reopened(dir / "save.db");
  EXPECT_EQ(reopened.GetInt("key0", -1), (kWrites - 1) / 40 * 40);
}

TEST(SaveFileCheckpointTest, AStoreWithoutAFileHasNoLogToCopy) {
  TempDir dir;
  // A regular file where the folder should be: no save file can be created, the session lives in memory.
  fistline_test::WriteFile(dir / "blocker", "x");
  engine::Log::Capture log;
  KeyValueStore store(dir / "blocker" / "save.db");
  ASSERT_TRUE(store.IsInMemory());
  EXPECT_FALSE(store.CheckpointNow());
  EXPECT_TRUE(store.SetInt("coins", 3));
  EXPECT_EQ(store.GetInt("coins"), 3);
}

}  // namespace
