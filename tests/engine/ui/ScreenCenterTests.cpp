/*
 * Looks up UI objects by name, checks the screen point returned for their centre, and taps there
 * to see what receives the click. The lookup can change the scene: a row hidden by its scroll view
 * is scrolled in first, so the point holds for the list as it stands after the call. The last test
 * drives the scroll view directly, by normalized position and by dragging, where 1 is the top of
 * the list and 0 the bottom.
 */
#include "UiBuilders.h"

#include <gtest/gtest.h>

using namespace engine;
using testing_support::TestWorld;
using ui_testing::MakeButton;
using ui_testing::MakeCanvas;
using ui_testing::MakeImage;
using ui_testing::MakeRect;

namespace {

TEST(ScreenCenterOf, FindsTheFirstActiveUiObjectOfThatName) {
  TestWorld tw;
  tw.world().screenWidth = 1080;
  tw.world().screenHeight = 1920;
  tw.EmptyScene();
  Canvas& canvas = MakeCanvas(tw.scene());
  canvas.gameObject().AddComponent<CanvasScaler>().SetReferenceResolution({540, 960});  // factor 2
  // Created first, so an inactive match has to be passed over and must not end the search.
  RectTransform& hidden = MakeRect(tw.scene(), "NextButton", canvas.transform(), {0, 0, 10, 10});
  hidden.gameObject().SetActive(false);
  RectTransform& panel = MakeRect(tw.scene(), "panel", canvas.transform(), {100, 200, 300, 300});
  MakeRect(tw.scene(), "NextButton", panel.transform(), {50, 50, 100, 40});
  tw.scene().CreateObject("NextButton");  // same name, not on a canvas
  MakeRect(tw.scene(), "NextButton", canvas.transform(), {0, 900, 10, 10});

  struct Case {
    const char* name;
    std::optional<Vector2> expected;
  };
  // The button's centre adds the corners of panel and button and half its own size, then doubles:
  // (200 * 2, 270 * 2) = (400, 540) pixels. The canvas fills the 1080 x 1920 screen, so its centre
  // is already in pixels.
  const Case cases[] = {
      {"NextButton", Vector2((100 + 50 + 50) * 2, (200 + 50 + 20) * 2)},
      {"panel", Vector2(250 * 2, 350 * 2)},
      {"Canvas", Vector2(540, 960)},
      {"Missing", std::nullopt},
  };
  for (const Case& c : cases) {
    const std::optional<Vector2> centre = UIEventSystem::ScreenCenterOf(c.name);
    ASSERT_EQ(centre.has_value(), c.expected.has_value()) << c.name;
    if (centre) {
      EXPECT_NEAR(centre->x, c.expected->x, 1e-3f) << c.name;
      EXPECT_NEAR(centre->y, c.expected->y, 1e-3f) << c.name;
    }
  }
  // The button inside the panel is still active itself; it must be skipped because its parent is
  // not. The match that remains has its centre at y = 900 + 5 units.
  panel.gameObject().SetActive(false);
  const std::optional<Vector2> next = UIEventSystem::ScreenCenterOf("NextButton");
  ASSERT_TRUE(next.has_value());
  EXPECT_NEAR(next->y, 905 * 2, 1e-3f) << "with the panel hidden, the next active one of that name";
}

// A scripted press taps the centre and hits whatever lies on top there.
TEST(ScreenCenterOf, ATapThereHitsWhateverIsOnTop) {
  TestWorld tw;
  tw.world().screenWidth = 1000;
  tw.world().screenHeight = 500;
  tw.EmptyScene();
  Canvas& canvas = MakeCanvas(tw.scene());
  int clicks = 0;
  MakeButton(tw.scene(), "Play", canvas.transform(), {100, 100, 200, 100}, clicks);
  auto tapPlay = [&] {
    const std::optional<Vector2> p = UIEventSystem::ScreenCenterOf("Play");
    ASSERT_TRUE(p.has_value());
    tw.Tap(p->x, p->y);
  };
  tapPlay();
  EXPECT_EQ(clicks, 1);
  // Order 10 puts the popup above the first canvas, which has order 0. The shade has no button,
  // yet it takes the tap, so the count stays at 1.
  Canvas& popup = MakeCanvas(tw.scene(), "Popup", 10);
  Image& shade = MakeImage(tw.scene(), "shade", popup.transform(), {0, 0, 1000, 500});
  tapPlay();
  EXPECT_EQ(clicks, 1);
  shade.gameObject().SetActive(false);
  tapPlay();
  EXPECT_EQ(clicks, 2);
}

// A row of a list that its view hides is scrolled in before the tap, the least way; a row in view stays.
TEST(ScreenCenterOf, ARowScrolledOutOfItsListIsScrolledInAndTapped) {
  TestWorld tw;
  tw.world().screenWidth = 1000;
  tw.world().screenHeight = 500;
  tw.EmptyScene();
  Canvas& canvas = MakeCanvas(tw.scene());
  Image& view = MakeImage(tw.scene(), "view", canvas.transform(), {100, 100, 300, 200});  // y 100..300
  ScrollRect& scroll = view.gameObject().AddComponent<ScrollRect>();
  scroll.horizontal = false;
  // On screen the content covers y -700..300 and the bottom of row k is at 200 - 100 * k: rows 0
  // and 1 are in view, while row 6 sits at -400..-300.
  RectTransform& content = MakeRect(tw.scene(), "content", view.transform(), {0, -800, 300, 1000});  // top at 200
  scroll.content = &content;
  int clicks[10] = {};
  for (int k = 0; k < 10; ++k)  // rows of 100 from the top of the content down
    MakeButton(tw.scene(), "Row" + std::to_string(k), content.transform(), {0, 900.f - 100.f * k, 300, 100}, clicks[k]);
  tw.Frame();
  ASSERT_NEAR(scroll.verticalNormalizedPosition(), 1, 1e-4f) << "the list starts at its top";

  const std::optional<Vector2> inView = UIEventSystem::ScreenCenterOf("Row1");
  ASSERT_TRUE(inView.has_value());
  EXPECT_NEAR(scroll.verticalNormalizedPosition(), 1, 1e-4f) << "a row in view does not scroll the list";

  // Row 6 has to rise by 500 to bring its bottom edge to 100, which puts its centre at 150.
  const std::optional<Vector2> p = UIEventSystem::ScreenCenterOf("Row6");
  ASSERT_TRUE(p.has_value());
  EXPECT_NEAR(p->y, 150, 1e-3f) << "the row's bottom edge at the view's";
  tw.Tap(p->x, p->y);
  EXPECT_EQ(clicks[6], 1);
  // Row 0 now covers 700..800, so the list has to come down by 500 for the row's top edge to meet
  // 300.
  const std::optional<Vector2> back = UIEventSystem::ScreenCenterOf("Row0");
  ASSERT_TRUE(back.has_value());
  EXPECT_NEAR(back->y, 250, 1e-3f) << "scrolled back up, the row's top edge at the view's";
}

TEST(ScrollRectPositions, NormalizedPositionsMoveTheContent) {
  TestWorld tw;
  tw.world().screenWidth = 1000;
  tw.world().screenHeight = 500;
  tw.EmptyScene();
  Canvas& canvas = MakeCanvas(tw.scene());
  RectTransform& view = MakeRect(tw.scene(), "cards", canvas.transform(), {100, 100, 200, 300});
  view.gameObject().AddComponent<Image>();
  auto& scroll = view.gameObject().AddComponent<ScrollRect>();
  scroll.horizontal = false;
  // A list 900 tall, its top at the view's top.
  RectTransform& content = MakeRect(tw.scene(), "list", view.transform(), {0, 0, 200, 900});
  // MakeRect anchors to the bottom-left corner, but this list has to hang from the view's top
  // edge. Across, it now spans the view, so a size delta of 0 means 200 wide.
  content.SetAnchors({0, 1}, {1, 1});
  content.SetPivot({0.5f, 1});
  content.SetAnchoredPosition({0, 0});
  content.SetSizeDelta({0, 900});
  scroll.content = &content;
  EXPECT_NEAR(scroll.verticalNormalizedPosition(), 1.f, 1e-5f) << "top of the list";
  EXPECT_EQ(scroll.horizontalNormalizedPosition(), 0.f) << "no room to scroll sideways";

  struct Case {
    float set, expected, contentTop;
  };
  // The list can move 900 - 300 = 600, so a position of 0.5 lifts its top from 400 to 700. Values
  // outside 0..1 are clamped: -2 acts as 0 and 7 as 1.
  for (const Case& c : {Case{0, 0, 400 + 600}, Case{0.5f, 0.5f, 400 + 300}, Case{1, 1, 400}, Case{-2, 0, 1000},
                        Case{7, 1, 400}}) {
    scroll.SetVerticalNormalizedPosition(c.set);
    EXPECT_NEAR(scroll.verticalNormalizedPosition(), c.expected, 1e-5f) << c.set;
    EXPECT_NEAR(content.ScreenRect().max().y, c.contentTop, 1e-3f) << c.set;
  }
  const float xBefore = content.ScreenRect().x;
  scroll.SetHorizontalNormalizedPosition(1);
  EXPECT_EQ(content.ScreenRect().x, xBefore);

  // Dragging the list up by 150 pixels scrolls it down a quarter, and never past its ends.
  tw.PointerDown(200, 300);
  tw.Frame();
  ui_testing::DragTo(tw, 200, 450);
  EXPECT_NEAR(scroll.verticalNormalizedPosition(), 0.75f, 1e-5f);
  ui_testing::DragTo(tw, 200, 0);
  EXPECT_NEAR(scroll.verticalNormalizedPosition(), 1.f, 1e-5f);
  ui_testing::ReleaseAt(tw, 200, 0);
}

}  // namespace
