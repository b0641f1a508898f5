// The year panel and its manager in the real level scene.
#include "../flow/LevelFlowFixture.h"

#include "engine/store/Prefs.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/run/YearManager.h"

using namespace engine;
using testing_support::LevelFlow;

namespace {

// 1234 years are 12 full hundreds, so the first label reads 500 + 12 * 100 = 1700 and the slider
// holds the remaining 34. Pictures and hands run out earlier: the pair stops at era10 and era11,
// and the hands stay on model 9.
TEST(YearLevel, TheLevelOpensOnTheSavedEra) {
  LevelFlow f;
  // Stored before Launch, because the level takes its era from the saved years as it opens.
  Prefs::SetInt("Year", 1234);
  f.Launch();
  YearManager* years = YearManager::instance.get();
  ASSERT_NE(years, nullptr);
  EXPECT_EQ(years->firstImage->sprite, "era10");
  EXPECT_EQ(years->SecondImage->sprite, "era11");
  EXPECT_EQ(years->yearTextFirst->text, "1700");
  EXPECT_EQ(years->yearTextSecond->text, "1800");
  // Both of the player's hands wear the last model, and only that one.
  for (const auto* hand : {&years->leftHand, &years->rightHand}) {
    ASSERT_GE(hand->size(), 10u);
    for (size_t i = 0; i < hand->size(); ++i) EXPECT_EQ((*hand)[i]->activeSelf(), i == 9) << "model " << i;
  }
  f.tw.Seconds(0.25);
  EXPECT_FLOAT_EQ(years->HandsSlider->value(), 34.f);
  EXPECT_FALSE(years->HandsSlider->interactable);
}

TEST(YearLevel, AFirstLaunchShowsTheFirstEra) {
  LevelFlow f;
  f.Launch();
  YearManager* years = YearManager::instance.get();
  ASSERT_NE(years, nullptr);
  EXPECT_EQ(years->firstImage->sprite, "era0");
  EXPECT_EQ(years->SecondImage->sprite, "era1");
  EXPECT_EQ(years->yearTextFirst->text, "500");
  EXPECT_EQ(years->yearTextSecond->text, "600");
  EXPECT_EQ(years->handsSprite.size(), 12u);
  // Both hands are indexed by the same model number, so their lists must match in length.
  EXPECT_EQ(years->leftHand.size(), years->rightHand.size());
}

#ifdef FISTLINE_DEV_KEYS
// The key adds 40 years: 80 becomes 120, which moves the label up one hundred to 600 and leaves 20
// on the slider.
TEST(YearLevel, TheYKeyAddsYearsInTheLevel) {
  LevelFlow f;
  Prefs::SetInt("Year", 80);
  f.Launch();
  f.tw.KeyTap(KeyCode::Y);
  f.tw.Frame();
  EXPECT_EQ(YearManager::GetYear(), 120);
  EXPECT_EQ(YearManager::instance->yearTextFirst->text, "600");
  f.tw.Seconds(0.25);
  EXPECT_FLOAT_EQ(YearManager::instance->HandsSlider->value(), 20.f);
}
#endif

}  // namespace
