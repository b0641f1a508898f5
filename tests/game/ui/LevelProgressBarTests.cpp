#include "../flow/LevelFlowFixture.h"

#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"

#include <gtest/gtest.h>

using namespace engine;
using testing_support::LevelFlow;

namespace {

// The bar's fill is the slider's fill rectangle: its right edge is the share of the run done.
float FillShare(const InGameUI& ui) { return ui.progressSlider->fillRect->anchorMax().x; }

TEST(LevelProgressBar, FillsWithTheRunUntilTheFinishZoneShowsAndHoldsWhilePaused) {
  LevelFlow f;
  f.Launch();
  InGameUI& ui = f.ui();
  f.Press("StartLevel");
  f.tw.Frame();
  EXPECT_NEAR(ui.progressSlider->value(), 0.f, 0.01f);
  f.tw.Seconds(15);
  EXPECT_NEAR(ui.progressSlider->value(), 0.5f, 0.01f);
  EXPECT_NEAR(FillShare(ui), 0.5f, 0.01f);
  ui.PauseGame();
  f.tw.Seconds(5);
  EXPECT_NEAR(ui.progressSlider->value(), 0.5f, 0.01f) << "a pause holds the bar";
  ui.ResumeGame();
  f.tw.Seconds(16);
  EXPECT_TRUE(ui.finishObject->activeSelf());
  EXPECT_FLOAT_EQ(ui.progressSlider->value(), 1.f);
  EXPECT_FLOAT_EQ(FillShare(ui), 1.f);
  f.tw.Seconds(5);
  EXPECT_FLOAT_EQ(ui.progressSlider->value(), 1.f);
}

TEST(LevelProgressBar, IsARoundedTrackWithASlicedFill) {
  LevelFlow f;
  f.Launch();
  const Slider& bar = *f.ui().progressSlider;
  const Image* track = bar.gameObject().GetComponent<Image>();
  const Image* fill = bar.fillRect->gameObject().GetComponent<Image>();
  ASSERT_NE(track, nullptr);
  ASSERT_NE(fill, nullptr);
  // A stretched simple or filled picture of the rounded sprite is the oval the bar once was.
  EXPECT_EQ(track->type, Image::Type::Sliced);
  EXPECT_EQ(fill->type, Image::Type::Sliced);
  EXPECT_EQ(fill->sprite, "progressBar");
}

}  // namespace
