// The save file's log is copied back into the database off the main thread: what reaches the database file
// itself, and that writing never waits for it.
#include "engine/store/KeyValueStore.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "engine/core/Log.h"
#include "engine/store/SaveFileRows.h"

using engine::KeyValueStore;
using fistline_test::ReadRows;
using fistline_test::TempDir;

namespace {

// The database file alone, copied without its log: what a checkpoint has put into the file proper.
std::map<std::string, fistline_test::StoredRow> RowsOfFileWithoutLog(const TempDir& dir) {
  const std::filesystem::path copy = dir / "copy.db";
  // The journals an earlier look left beside the copy would be read with the new copy.
  for (const char* name : {"copy.db", "copy.db-wal", "copy.db-shm"}) std::filesystem::remove(dir / name);
  std::filesystem::copy_file(dir / "save.db", copy);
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

// Nobody asks for a checkpoint here: the store asks for one itself after its hundredth write, so a long
// session never lets its log grow without end, and a lost log costs only the writes since.
TEST(SaveFileCheckpointTest, TheStoreCopiesItsLogBackByItselfAsWritesGoOn) {
  TempDir dir;
  KeyValueStore store(dir / "save.db");
  for (int i = 0; i < 150; ++i) ASSERT_TRUE(store.SetInt("key" + std::to_string(i), i));

  // The copy runs on the store's own thread: look until it has landed (the bound is only there so that a
  // store that never copies fails instead of hanging; a copy taken while pages are written is looked at again).
  auto firstHundredInFile = [&] {
    const auto rows = RowsOfFileWithoutLog(dir);
    for (int i = 0; i < 100; ++i) {
      const auto row = rows.find("key" + std::to_string(i));
      if (row == rows.end() || row->second.text != std::to_string(i)) return false;
    }
    return true;
  };
  bool landed = firstHundredInFile();
  for (int attempt = 0; attempt < 2000 && !landed; ++attempt) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    landed = firstHundredInFile();
  }
  EXPECT_TRUE(landed) << "after 150 writes the database file alone holds the first hundred values";
  EXPECT_TRUE(std::filesystem::exists(dir / "save.db-wal")) << "the store is still open and keeps its log";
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

// Writes back to back leave the checkpointer no pause in which to finish, and a log starts over only once it
// has been copied in full: the store copies it back itself once it is long, so it stays short and each
// write stays as cheap as the first ones (a long log makes every commit search past all its earlier pages).
TEST(SaveFileCheckpointTest, WritesBackToBackKeepTheLogShort) {
  TempDir dir;
  constexpr int kWrites = 4000;  // a few pages of log each: many thousands if the log never started over
  constexpr std::uintmax_t kFrameBytes = 4096 + 24;
  {
    KeyValueStore store(dir / "save.db");
    for (int i = 0; i < kWrites; ++i) ASSERT_TRUE(store.SetInt("key" + std::to_string(i % 8), i));
    // The log file keeps the length it once reached; starting over writes it again from its start.
    EXPECT_LT(std::filesystem::file_size(dir / "save.db-wal"), 2000 * kFrameBytes);
    for (int k = 0; k < 8; ++k) EXPECT_EQ(store.GetInt("key" + std::to_string(k), -1), kWrites - 8 + k);
  }
  KeyValueStore reopened(dir / "save.db");
  for (int k = 0; k < 8; ++k) EXPECT_EQ(reopened.GetInt("key" + std::to_string(k), -1), kWrites - 8 + k);
}

// How many times the log has started over: its header's checkpoint counter (bytes 12 to 15, big-endian),
// which each start rewrites.
uint32_t LogStarts(const TempDir& dir) {
  std::ifstream wal(dir / "save.db-wal", std::ios::binary);
  unsigned char header[16] = {};
  if (!wal.read(reinterpret_cast<char*>(header), sizeof header)) return 0;
  return uint32_t{header[12]} << 24 | uint32_t{header[13]} << 16 | uint32_t{header[14]} << 8 | header[15];
}

// Starting the log over flushes its header to the disk. The store's own thread does it right after it has
// copied the log back, so the game's next write (a pickup, in the middle of a frame) only adds its page.
TEST(SaveFileCheckpointTest, TheLogStartsOverOnTheStoresThreadNotInTheGamesNextWrite) {
  TempDir dir;
  KeyValueStore store(dir / "save.db");
  for (int i = 0; i < 100; ++i) ASSERT_TRUE(store.SetInt("key" + std::to_string(i), i));
  ASSERT_EQ(LogStarts(dir), 0u) << "the first log is still the one the first write began";
  // No write from here on: only the store's thread can start the log over (bounded, as above).
  for (int attempt = 0; attempt < 2000 && LogStarts(dir) == 0; ++attempt)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_EQ(LogStarts(dir), 1u) << "copied back after the hundredth write, the log started over with no write of the game's";

  ASSERT_TRUE(store.SetInt("after", 1));
  EXPECT_EQ(LogStarts(dir), 1u) << "the game's write went on the log begun, without starting another";
  // The write that started it changed nothing.
  EXPECT_EQ(store.GetInt("after", -1), 1);
  for (int i = 0; i < 100; ++i) ASSERT_EQ(store.GetInt("key" + std::to_string(i), -1), i);
  EXPECT_EQ(ReadRows(dir / "save.db").size(), 101u);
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
