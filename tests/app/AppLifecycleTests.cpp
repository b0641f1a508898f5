// The game going to the background and coming back: the save file's log reaches the file itself, nothing else
// is written, and the sound holds until the game is back.
#include "AppLifecycle.h"

#include "engine/audio/RecordingAudioBackend.h"
#include "engine/store/SaveFileRows.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

#include <filesystem>

using engine::RecordingAudioBackend;
using testing_support::TestWorld;

namespace {

// The database file alone, copied without its log: what has reached the file proper.
std::map<std::string, fistline_test::StoredRow> RowsWithoutLog(const std::filesystem::path& save) {
  const std::filesystem::path copy = save.parent_path() / "copy-without-log.db";
  std::filesystem::copy_file(save, copy, std::filesystem::copy_options::overwrite_existing);
  return fistline_test::ReadRows(copy);
}

TEST(AppLifecycle, TheBackgroundPutsTheLogIntoTheFileAndHoldsTheSound) {
  TestWorld tw;
  RecordingAudioBackend& audio = RecordingAudioBackend::Install();
  ASSERT_TRUE(tw.store().SetInt("coins", 12));
  ASSERT_TRUE(tw.store().SetString("name", "kept"));
  const std::filesystem::path save = tw.store().path();
  ASSERT_EQ(RowsWithoutLog(save).count("coins"), 0u) << "before, the values live in the log only";

  app::OnBackgroundChanged(tw.world(), true);
  const auto rows = RowsWithoutLog(save);
  EXPECT_EQ(rows.size(), 2u) << "nothing beyond what was written";
  ASSERT_EQ(rows.count("coins"), 1u);
  EXPECT_EQ(rows.at("coins").text, "12");
  EXPECT_TRUE(audio.paused());

  app::OnBackgroundChanged(tw.world(), false);
  EXPECT_FALSE(audio.paused());
  EXPECT_EQ(RowsWithoutLog(save).size(), 2u);
}

}  // namespace
