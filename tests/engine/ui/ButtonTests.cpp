/*
 * Feeds pointer presses, drags and releases to a 1000 by 500 screen and checks which UI object
 * takes them and when a click follows. A press goes to the front object under the pointer, or to a
 * parent that handles it, and that object stays the pressed one until the release. A click needs
 * the release to land on it too, while a pointer-up entry fires wherever the pointer is let go.
 * Counters and logs filled by the listeners record the outcome.
 */
#include "UiBuilders.h"

#include <gtest/gtest.h>

using namespace engine;
using testing_support::TestWorld;
using ui_testing::MakeButton;
using ui_testing::MakeCanvas;
using ui_testing::MakeImage;
using ui_testing::MakeRect;
using ui_testing::Press;
using ui_testing::ReleaseAt;

namespace {

// Two buttons with a gap between them: a covers x 0 to 100 and b x 200 to 300, both y 0 to 100.
// Each test gets its own world and counters.
class ButtonPress : public testing::Test {
 protected:
  void SetUp() override {
    tw.world().screenWidth = 1000;
    tw.world().screenHeight = 500;
    tw.EmptyScene();
    canvas = &MakeCanvas(tw.scene());
    a = &MakeButton(tw.scene(), "a", canvas->transform(), {0, 0, 100, 100}, clicksA);
    b = &MakeButton(tw.scene(), "b", canvas->transform(), {200, 0, 100, 100}, clicksB);
    tw.Frame();
  }
  TestWorld tw;
  Canvas* canvas = nullptr;
  Button* a = nullptr;
  Button* b = nullptr;
  int clicksA = 0, clicksB = 0;
};

TEST_F(ButtonPress, ClickNeedsPressAndReleaseOnTheSameButton) {
  struct Case {
    const char* what;
    Vector2 down, up;
    int expectedA, expectedB;
  };
  // The last case releases at (300, 100), the far corner of b, so the border of a rectangle counts
  // as inside.
  const Case cases[] = {
      {"press and release on a", {50, 50}, {60, 40}, 1, 0},
      {"press on a, release on b", {50, 50}, {250, 50}, 0, 0},
      {"press on a, release on nothing", {50, 50}, {500, 400}, 0, 0},
      {"press on nothing, release on a", {500, 400}, {50, 50}, 0, 0},
      {"press on b, release on b's edge", {250, 50}, {300, 100}, 0, 1},
  };
  for (const Case& c : cases) {
    clicksA = clicksB = 0;
    Press(tw, c.down.x, c.down.y);
    EXPECT_EQ(clicksA + clicksB, 0) << c.what << ": nothing clicks on the press";
    ReleaseAt(tw, c.up.x, c.up.y);
    EXPECT_EQ(clicksA, c.expectedA) << c.what;
    EXPECT_EQ(clicksB, c.expectedB) << c.what;
  }
}

TEST_F(ButtonPress, PressAndReleaseInOneFrameClickOnce) {
  tw.PointerDown(50, 50);
  // The release goes straight into the input without a frame in between, so the next frame finds
  // both events at once.
  tw.world().input().FeedPointerUp({50, 50});
  tw.Frame();
  EXPECT_EQ(clicksA, 1);
  tw.Frames(3);
  EXPECT_EQ(clicksA, 1);
}

TEST_F(ButtonPress, LeavingAndComingBackBeforeReleaseStillClicks) {
  Press(tw, 50, 50);
  // This point lies on b. Only where the pointer is let go decides, not what it passed over on the
  // way.
  ui_testing::DragTo(tw, 250, 50);
  ui_testing::DragTo(tw, 40, 40);
  ReleaseAt(tw, 40, 40);
  EXPECT_EQ(clicksA, 1);
  EXPECT_EQ(clicksB, 0);
}

TEST_F(ButtonPress, NonInteractableButtonTakesThePressButNeverClicks) {
  // c lies over a; while c is not interactable a press there must not reach a.
  int clicksC = 0;
  Button& c = MakeButton(tw.scene(), "c", canvas->transform(), {0, 0, 100, 100}, clicksC);
  c.interactable = false;
  tw.Tap(50, 50);
  EXPECT_EQ(clicksC, 0);
  EXPECT_EQ(clicksA, 0);
  // The same tap now clicks c, which shows that the flag alone held it back. a stays covered
  // either way.
  c.interactable = true;
  tw.Tap(50, 50);
  EXPECT_EQ(clicksC, 1);
  EXPECT_EQ(clicksA, 0);
  // Turned off between press and release: no click.
  Press(tw, 50, 50);
  c.interactable = false;
  ReleaseAt(tw, 50, 50);
  EXPECT_EQ(clicksC, 1);
}

TEST_F(ButtonPress, AnImageOverAButtonBlocksItButItsOwnLabelDoesNot) {
  // The label is a child of b: a press on it belongs to b.
  RectTransform& label = MakeRect(tw.scene(), "label", b->transform(), {10, 10, 80, 30});
  label.gameObject().AddComponent<Text>().text = "Buy";
  // The cover is a sibling drawn after a: it hides a from the pointer.
  MakeImage(tw.scene(), "cover", canvas->transform(), {0, 0, 100, 100});
  // The label's place is relative to b, so it covers x 210 to 290 and y 10 to 40, and this tap
  // lands on it.
  tw.Tap(220, 20);
  EXPECT_EQ(clicksB, 1);
  Press(tw, 50, 50);
  EXPECT_EQ(UIEventSystem::current()->pressedObject(), nullptr) << "the cover has no handler to take it";
  ReleaseAt(tw, 50, 50);
  EXPECT_EQ(clicksA, 0);
}

TEST_F(ButtonPress, ClickHandlersMayHideOrDestroyTheButton) {
  int extra = 0;
  a->onClick.AddListener([&] { Destroy(a->gameObject()); });
  a->onClick.AddListener([&] { ++extra; });
  b->onClick.AddListener([&] { b->gameObject().SetActive(false); });
  tw.Tap(50, 50);
  tw.Tap(250, 50);
  EXPECT_EQ(clicksA, 1);
  EXPECT_EQ(extra, 1) << "listeners of one click all run, even after the first destroyed the button";
  EXPECT_EQ(clicksB, 1);
  // The second round of taps goes where the destroyed and the hidden button were, and the counts
  // must not move.
  tw.Tap(50, 50);
  tw.Tap(250, 50);
  EXPECT_EQ(clicksA, 1);
  EXPECT_EQ(clicksB, 1);
}

TEST(EventTriggerEntries, DownAndUpReachThePressedObjectWherever) {
  TestWorld tw;
  tw.world().screenWidth = 1000;
  tw.world().screenHeight = 500;
  tw.EmptyScene();
  Canvas& canvas = MakeCanvas(tw.scene());
  Image& hold = MakeImage(tw.scene(), "hold", canvas.transform(), {0, 0, 100, 100});
  // The trigger sits on the parent, the picture is its child: the press bubbles up to it.
  Image& icon = MakeImage(tw.scene(), "icon", hold.transform(), {10, 10, 20, 20});
  auto& trigger = hold.gameObject().AddComponent<EventTrigger>();
  std::vector<std::string> log;
  trigger.AddEntry(EventTriggerType::PointerDown, [&] { log.push_back("down"); });
  trigger.AddEntry(EventTriggerType::PointerUp, [&] { log.push_back("up"); });
  trigger.AddEntry(EventTriggerType::PointerClick, [&] { log.push_back("click"); });
  // A second entry for the same event: both run, in the order they were added.
  trigger.AddEntry(EventTriggerType::PointerDown, [&] { log.push_back("down2"); });
  Press(tw, 15, 15);
  EXPECT_EQ(log, (std::vector<std::string>{"down", "down2"}));
  // The point (15, 15) is on the icon, yet the pressed object is the parent that carries the
  // trigger.
  EXPECT_EQ(UIEventSystem::current()->pressedObject(), &hold.gameObject());
  ReleaseAt(tw, 900, 400);  // released far away: up, no click
  EXPECT_EQ(log, (std::vector<std::string>{"down", "down2", "up"}));
  log.clear();
  // This point is on hold itself, outside the icon. When press and release share an object, the up
  // entry runs before the click entry.
  tw.Tap(50, 50);
  EXPECT_EQ(log, (std::vector<std::string>{"down", "down2", "up", "click"}));
  log.clear();
  icon.gameObject().SetActive(false);
  trigger.SetEnabled(false);
  tw.Tap(50, 50);
  EXPECT_TRUE(log.empty()) << "a disabled trigger hears nothing";
}

}  // namespace
