/*
 * Checks how a stored count of years becomes a panel: an era, the progress within it, one shown
 * model per hand, two pictures, two labels and a slider. YearScene stores the count and builds the
 * scene, the first frame runs the manager's Start, and the tests then read the manager's fields
 * and the objects it drives. The slider gets there by a tween, so its final value is read only
 * after more time has passed. Later tests write new years and call GetYearHand, or press the dev
 * key.
 */
#include "game/run/YearManager.h"

#include "engine/store/Prefs.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <string>
#include <vector>

using namespace engine;
using testing_support::TestWorld;

namespace {

constexpr int kEras = 10;

// A year panel and two hands of ten models each, built like a scene does.
struct YearScene {
  // Declared first, so it is built before the references below and destroyed after them.
  TestWorld tw;
  std::vector<Ref<SceneObject>> left, right;
  Ref<YearManager> years;

  // `storedYears` is written before the scene opens; nullopt leaves the key absent.
  explicit YearScene(std::optional<int32_t> storedYears, float sliderMin = -100, float sliderMax = 100,
                     int models = kEras) {
    if (storedYears) Prefs::SetInt("Year", *storedYears);
    tw.LoadScene([&](Scene& s) {
      SceneObject& canvas = s.CreateObject("Canvas");
      RectTransform::Ensure(canvas);
      canvas.AddComponent<Canvas>();
      SceneObject& slider = s.CreateObject("HandsSlider", &canvas.transform());
      Slider& hands = slider.AddComponent<Slider>();
      hands.SetMinValue(sliderMin);
      hands.SetMaxValue(sliderMax);
      YearManager& m = s.CreateObject("YearManager").AddComponent<YearManager>();
      for (int i = 0; i < models; ++i) {
        // Every model starts shown, so the test sees that the manager hides all but one.
        left.emplace_back(&s.CreateObject("Left" + std::to_string(i)));
        right.emplace_back(&s.CreateObject("Right" + std::to_string(i)));
      }
      m.leftHand = left;
      m.rightHand = right;
      // Twelve pictures for ten models: the highest pair the cases expect is era10 with era11, so
      // the list must reach index 11.
      for (int i = 0; i < 12; ++i) m.handsSprite.push_back("era" + std::to_string(i));
      m.firstImage = &s.CreateObject("First", &canvas.transform()).AddComponent<Image>();
      m.SecondImage = &s.CreateObject("Second", &canvas.transform()).AddComponent<Image>();
      m.yearTextFirst = &s.CreateObject("FirstYear", &canvas.transform()).AddComponent<Text>();
      m.yearTextSecond = &s.CreateObject("SecondYear", &canvas.transform()).AddComponent<Text>();
      m.HandsSlider = &hands;
      years = &m;
    });
  }

  // The one model index shown on each hand, or -1 when none or several are.
  static int Shown(const std::vector<Ref<SceneObject>>& hand) {
    int shown = -1;
    for (size_t i = 0; i < hand.size(); ++i) {
      if (!hand[i]->activeSelf()) continue;
      // A second active model gives -2 at once, so neither a hidden hand (-1) nor a doubled model
      // can equal an expected index from 0 to 9.
      if (shown != -1) return -2;
      shown = static_cast<int>(i);
    }
    return shown;
  }
};

// One stored count and what the panel must show for it. `era` is the unlimited quotient by 100,
// while `model` is held to 0 to 9, so the two differ at the ends: 1234 years give era 12 but model
// 9.
struct EraCase {
  std::optional<int32_t> years;
  int32_t era;
  int32_t progress;
  int model;
  std::string firstPicture, secondPicture;
  std::string firstLabel, secondLabel;
};
// GoogleTest finds this by argument-dependent lookup and uses it to describe a failing case by its
// years.
void PrintTo(const EraCase& c, std::ostream* os) {
  if (c.years) {
    *os << *c.years << " years";
  } else {
    *os << "no saved years";
  }
}


class YearEras : public testing::TestWithParam<EraCase> {};

TEST_P(YearEras, TheStoredYearsPickTheModelPicturesLabelsAndProgress) {
  const EraCase& c = GetParam();
  YearScene f(c.years);
  f.tw.Frame();  // Start
  YearManager& m = *f.years;
  EXPECT_EQ(YearManager::instance.get(), &m);
  EXPECT_EQ(m.handIndex, c.era);
  EXPECT_EQ(m.sliderValue, c.progress);
  EXPECT_EQ(YearScene::Shown(f.left), c.model);
  EXPECT_EQ(YearScene::Shown(f.right), c.model);
  EXPECT_EQ(m.firstImage->sprite, c.firstPicture);
  EXPECT_EQ(m.SecondImage->sprite, c.secondPicture);
  EXPECT_EQ(m.yearTextFirst->text, c.firstLabel);
  EXPECT_EQ(m.yearTextSecond->text, c.secondLabel);
  // Longer than the slider's tween of a fifth of a second, so the value read next is the final
  // one.
  f.tw.Seconds(0.25);
  EXPECT_FLOAT_EQ(m.HandsSlider->value(), static_cast<float>(c.progress));
}

// Era and progress are the quotient and remainder of division by 100, both cut toward zero: 237
// gives 2 and 37, -250 gives -2 and -50. Labels are 500 + era * 100 and 100 more, so era 12 reads
// 1700 and 1800. The first picture is the era held to 0 to 10, and the second is the next one. For
// INT32_MAX the label is 2147483600 + 500 = 2147484100, past what 32 bits hold, so the sum needs a
// wider type.
INSTANTIATE_TEST_SUITE_P(
    Years, YearEras,
    testing::Values(
        EraCase{std::nullopt, 0, 0, 0, "era0", "era1", "500", "600"},
        EraCase{99, 0, 99, 0, "era0", "era1", "500", "600"},
        EraCase{100, 1, 0, 1, "era1", "era2", "600", "700"},
        EraCase{237, 2, 37, 2, "era2", "era3", "700", "800"},
        EraCase{950, 9, 50, 9, "era9", "era10", "1400", "1500"},
        EraCase{1000, 10, 0, 9, "era10", "era11", "1500", "1600"},
        EraCase{1234, 12, 34, 9, "era10", "era11", "1700", "1800"},
        EraCase{-37, 0, -37, 0, "era0", "era1", "500", "600"},
        EraCase{-99, 0, -99, 0, "era0", "era1", "500", "600"},
        // Below the first era the hands and pictures stay on the first era's; the labels keep counting.
        EraCase{-100, -1, 0, 0, "era0", "era1", "400", "500"},
        EraCase{-250, -2, -50, 0, "era0", "era1", "300", "400"},
        // The labels of the far ends of the int range do not overflow.
        EraCase{INT32_MAX, 21474836, 47, 9, "era10", "era11", "2147484100", "2147484200"},
        EraCase{INT32_MIN, -21474836, -48, 0, "era0", "era1", "-2147483100", "-2147483000"}));

TEST(YearManager, TheSliderMovesToTheProgressOverAFifthOfASecond) {
  YearScene f(50);
  f.tw.Frame();  // Start: the tween is made
  f.tw.Frame();  // its first step
  // One step into the tween the value must lie strictly between the ends; a slider set at once
  // would already read 50.
  const float early = f.years->HandsSlider->value();
  EXPECT_GT(early, 0.f);
  EXPECT_LT(early, 50.f);
  f.tw.Seconds(0.2);
  EXPECT_FLOAT_EQ(f.years->HandsSlider->value(), 50.f);
}

// With a slider from 0 to 100, the manager still keeps -37 as its progress and only the slider's
// own value stops at 0. The other scenes use a minimum of -100, so there negative progress shows
// as it is.
TEST(YearManager, TheSlidersOwnRangeLimitsNegativeProgress) {
  YearScene f(-37, 0, 100);
  f.tw.Frame();
  f.tw.Seconds(0.25);
  EXPECT_EQ(f.years->sliderValue, -37);
  EXPECT_FLOAT_EQ(f.years->HandsSlider->value(), 0.f);
}

TEST(YearManager, AWriterStoresTheYearsAndTheRefreshFollowsThem) {
  YearScene f(0);
  f.tw.Frame();
  Prefs::SetInt("Year", 950);
  EXPECT_EQ(YearManager::GetYear(), 950);
  // Called after the write to bring the panel in line with the new count: 950 is era 9, so model 9
  // shows and the first label is 500 + 900 = 1400.
  YearManager::instance->GetYearHand();
  EXPECT_EQ(YearScene::Shown(f.left), 9);
  EXPECT_EQ(f.years->yearTextFirst->text, "1400");
  // Down again: the earlier model goes, the new one is the only one shown.
  Prefs::SetInt("Year", 120);
  YearManager::instance->GetYearHand();
  EXPECT_EQ(YearScene::Shown(f.left), 1);
  EXPECT_EQ(YearScene::Shown(f.right), 1);
  EXPECT_EQ(f.years->SecondImage->sprite, "era2");
}

// Zero models leave both hand lists empty, so the manager must not index them. The rest still
// follows 1234 years: picture era10, second label 1800, slider 34.
TEST(YearManager, WithoutHandModelsThePanelStillShowsTheEra) {
  YearScene f(1234, -100, 100, 0);
  f.tw.Frame();
  EXPECT_EQ(f.years->firstImage->sprite, "era10");
  EXPECT_EQ(f.years->yearTextSecond->text, "1800");
  f.tw.Seconds(0.25);
  EXPECT_FLOAT_EQ(f.years->HandsSlider->value(), 34.f);
}

#ifdef FISTLINE_DEV_KEYS
// A missing key counts as 0 years, so three presses store 3 * 40 = 120, which is era 1 with
// progress 20. The panel follows without a call to GetYearHand from the test.
TEST(YearManager, TheYKeyAddsFortyYearsEachPress) {
  YearScene f(std::nullopt);
  f.tw.Frame();
  for (int press = 0; press < 3; ++press) {
    f.tw.KeyTap(KeyCode::Y);
    f.tw.Frames(2);  // down, then released before the next press
  }
  // The default of -1 tells a key that was never written from a stored count.
  EXPECT_EQ(f.tw.store().GetInt("Year", -1), 120);
  EXPECT_EQ(f.years->handIndex, 1);
  EXPECT_EQ(YearScene::Shown(f.left), 1);
  EXPECT_EQ(YearScene::Shown(f.right), 1);
  f.tw.Seconds(0.25);
  EXPECT_FLOAT_EQ(f.years->HandsSlider->value(), 20.f);
}

// Only 10 below the limit, a plain addition of 40 would overflow; the count stops at INT32_MAX
// instead.
TEST(YearManager, TheYKeyStopsAtTheLargestStoredYears) {
  YearScene f(INT32_MAX - 10);
  f.tw.Frame();
  f.tw.KeyTap(KeyCode::Y);
  f.tw.Frame();
  EXPECT_EQ(YearManager::GetYear(), INT32_MAX);
}
#endif

}  // namespace
