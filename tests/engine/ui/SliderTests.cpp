/*
 * Sets a slider's value from code and by pointer, and checks the value it holds, the notifications
 * it sends and the fill and handle that show it. The fixture builds one bar 400 pixels wide and
 * records each notified value in heard, so the tests can compare the whole sequence and not just
 * the last value. The rule behind them is that a value is clamped to the range first and notified
 * only if the result differs from the value held.
 */
#include "UiBuilders.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

using namespace engine;
using testing_support::TestWorld;
using ui_testing::DragTo;
using ui_testing::MakeCanvas;
using ui_testing::MakeImage;
using ui_testing::MakeRect;
using ui_testing::Press;
using ui_testing::ReleaseAt;

namespace {

class SliderTest : public testing::Test {
 protected:
  void SetUp() override {
    tw.world().screenWidth = 1000;
    tw.world().screenHeight = 500;
    tw.EmptyScene();
    canvas = &MakeCanvas(tw.scene());
    // A bar from x = 100 to x = 500 on screen.
    RectTransform& rt = MakeRect(tw.scene(), "volume", canvas->transform(), {100, 100, 400, 40});
    rt.gameObject().AddComponent<Image>();
    slider = &rt.gameObject().AddComponent<Slider>();
    slider->onValueChanged.AddListener([this](float v) { heard.push_back(v); });
    tw.Frame();
  }
  TestWorld tw;
  Canvas* canvas = nullptr;
  Slider* slider = nullptr;
  std::vector<float> heard;
};

TEST_F(SliderTest, SetValueClampsAndNotifiesOnlyOnChange) {
  struct Case {
    float min, max;
    float start, set;
    float expected;
    bool notified;
  };
  // NaN is unequal to everything, itself included, so a bare comparison with the held value would
  // take it for a change; the last case wants it ignored.
  const Case cases[] = {
      {0, 1, 0, 0.5f, 0.5f, true},  {0, 1, 0.5f, 0.5f, 0.5f, false},
      {0, 1, 0, 1.7f, 1, true},     {0, 1, 1, 3, 1, false},  // clamped to what it holds
      {0, 1, 0.2f, -4, 0, true},    {-100, 100, 0, -37, -37, true},
      {0, 99, 20, -37, 0, true},    {0, 1, 0.3f, NAN, 0.3f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "range " << c.min << ".." << c.max << ", " << c.start << " -> " << c.set);
    // Changing the range can itself clamp and notify: the -37 left by one case becomes 0 under the
    // next range of 0..99. Clearing heard after this preparation keeps such calls out of the
    // count.
    slider->SetMinValue(c.min);
    slider->SetMaxValue(c.max);
    slider->SetValueWithoutNotify(c.start);
    heard.clear();
    slider->SetValue(c.set);
    EXPECT_FLOAT_EQ(slider->value(), c.expected);
    if (c.notified) {
      EXPECT_EQ(heard, std::vector<float>{c.expected});
    } else {
      EXPECT_TRUE(heard.empty());
    }
  }
}

TEST_F(SliderTest, EveryListenerHearsEachChangeOnce) {
  // Within one change the listeners run in the order they were added, and the repeated 0.25 below
  // adds no entries.
  std::vector<std::string> order;
  slider->onValueChanged.AddListener([&](float v) { order.push_back(fmt::format("first {}", v)); });
  slider->onValueChanged.AddListener([&](float v) { order.push_back(fmt::format("second {}", v)); });
  slider->SetValue(0.25f);
  slider->SetValue(0.25f);
  slider->SetValue(1);
  EXPECT_EQ(order, (std::vector<std::string>{"first 0.25", "second 0.25", "first 1", "second 1"}));
}

TEST_F(SliderTest, NarrowingTheRangeReclampsAndNotifies) {
  slider->SetMaxValue(100);
  slider->SetValue(80);
  heard.clear();
  slider->SetMaxValue(50);
  EXPECT_EQ(slider->value(), 50);
  slider->SetMinValue(10);  // 50 is still inside: no change
  // Widening the range does not bring 80 back. With 50 in 10..200 the normalized value is (50 -
  // 10) / (200 - 10), about 0.21.
  slider->SetMaxValue(200);
  EXPECT_EQ(heard, std::vector<float>{50});
  EXPECT_FLOAT_EQ(slider->normalizedValue(), 40.f / 190.f);
}

TEST_F(SliderTest, PressAndDragSetTheValueAlongTheBar) {
  slider->SetMaxValue(2);
  struct Step {
    bool press;  // a new press, else a drag of the held pointer
    Vector2 pointer;
    float expected;
  };
  // The value is (x - 100) / 400 * 2, held to 0..2, and y plays no part: x = 400 gives 1.5, while
  // x = 50 would give -0.25 and becomes 0.
  const Step steps[] = {
      {true, {300, 120}, 1.0f},    // the middle
      {false, {400, 125}, 1.5f},   // drag right
      {false, {50, 125}, 0.f},     // past the left end: the minimum
      {false, {700, 300}, 2.f},    // far off to the right and above: the maximum
      {false, {700, 300}, 2.f},    // no motion, no change
      {true, {150, 110}, 0.25f},
  };
  heard.clear();
  std::vector<float> expectedHeard;
  for (const Step& s : steps) {
    if (s.press) {
      // A new press needs the button up first. Release and press happen at the same point, so 0.25
      // is heard once, whichever of them sets it.
      if (Input::GetMouseButton(0)) ReleaseAt(tw, s.pointer.x, s.pointer.y);
      Press(tw, s.pointer.x, s.pointer.y);
    } else {
      DragTo(tw, s.pointer.x, s.pointer.y);
    }
    EXPECT_FLOAT_EQ(slider->value(), s.expected) << s.pointer.x;
    // Equal neighbours collapse, since a step without a change is not notified: the list becomes
    // 1, 1.5, 0, 2, 0.25.
    if (expectedHeard.empty() || expectedHeard.back() != s.expected) expectedHeard.push_back(s.expected);
  }
  EXPECT_EQ(heard, expectedHeard);
}

TEST_F(SliderTest, NonInteractableSliderIgnoresThePointer) {
  slider->interactable = false;
  Press(tw, 400, 120);
  DragTo(tw, 450, 120);
  ReleaseAt(tw, 450, 120);
  EXPECT_EQ(slider->value(), 0);
  EXPECT_TRUE(heard.empty());
  slider->SetValue(0.5f);  // code still may
  EXPECT_EQ(heard, std::vector<float>{0.5f});
}

TEST_F(SliderTest, FillAndHandleShowTheValue) {
  RectTransform& fill = MakeRect(tw.scene(), "fill", slider->transform(), {0, 0, 0, 0});
  fill.SetAnchors({0, 0}, {1, 1});
  RectTransform& handle = MakeRect(tw.scene(), "handle", slider->transform(), {0, 0, 20, 20});
  handle.SetAnchors({0, 0}, {0, 1});
  handle.SetPivot({0.5f, 0.5f});
  handle.SetAnchoredPosition({0, 0});
  handle.SetSizeDelta({20, 0});
  // Both are linked before SetValue, so that the change shows on them. On a bar 400 wide, 0.75
  // gives a fill of 300 and puts the handle at 100 + 300.
  slider->fillRect = &fill;
  slider->handleRect = &handle;
  slider->SetValue(0.75f);
  EXPECT_NEAR(fill.ScreenRect().width, 300, 1e-3f);
  EXPECT_NEAR(handle.transform().position().x, 400, 1e-3f);
  slider->SetValue(0);
  EXPECT_NEAR(fill.ScreenRect().width, 0, 1e-3f);
  EXPECT_NEAR(handle.transform().position().x, 100, 1e-3f);
}

}  // namespace
