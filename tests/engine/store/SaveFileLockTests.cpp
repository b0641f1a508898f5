/*
 * Checks that a lock built from a save path tells through state() whether it holds the save, found
 * it held already, or could not be set up at all. The lock is a file beside the save, named by
 * adding ".lock", and the hold lasts as long as the object does. Each test works in its own
 * temporary folder.
 */
#include "engine/store/SaveFileLock.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "engine/store/SaveFileFaults.h"
#include "engine/store/SaveFileRows.h"

using engine::SaveFileLock;
using State = engine::SaveFileLock::State;

namespace {

TEST(SaveFileLock, OneHolderAtATimeAndTheNextOnceItEnds) {
  fistline_test::TempDir dir;
  const auto save = dir / "nested" / "save.db";
  // The optional lets the test end this lock with reset() while the path and folder live on.
  std::optional<SaveFileLock> first(save);
  ASSERT_EQ(first->state(), State::Held) << first->problem();
  EXPECT_EQ(first->lockPath(), dir / "nested" / "save.db.lock");
  {
    const SaveFileLock second(save);
    EXPECT_EQ(second.state(), State::TakenByAnother);
    EXPECT_FALSE(second.problem().empty());
  }
  EXPECT_EQ(SaveFileLock(dir / "other.db").state(), State::Held) << "each save has a lock of its own";
  first.reset();
  EXPECT_TRUE(std::filesystem::exists(dir / "nested" / "save.db.lock")) << "the file stays; only the lock goes";
  EXPECT_EQ(SaveFileLock(save).state(), State::Held);
}

TEST(SaveFileLock, NoLockFileMeansNobodyCanBeSureToBeAlone) {
  fistline_test::TempDir dir;
  fistline_test::WriteFile(dir / "blocker", "x");
  // blocker is a plain file, so no folder and no lock file can be made beneath it.
  const SaveFileLock underAFile(dir / "blocker" / "save.db");
  EXPECT_EQ(underAFile.state(), State::NotPossible);
  EXPECT_FALSE(underAFile.problem().empty());

  std::filesystem::create_directory(dir / "save.db.lock");
  EXPECT_EQ(SaveFileLock(dir / "save.db").state(), State::NotPossible) << "a folder in the lock file's place";

  std::filesystem::create_directory(dir / "ro");
  fistline_test::ReadOnly readOnly(dir / "ro");
  if (!readOnly.ok()) GTEST_SKIP() << readOnly.why();
  EXPECT_EQ(SaveFileLock(dir / "ro" / "save.db").state(), State::NotPossible);
}

}  // namespace
