/*
 * Checks which graphic the UI event system reports under a screen point, and so which one a tap
 * reaches. Each test builds overlapping images at known rectangles, then compares the name of the
 * topmost hit, or the whole stack of hits, with what draw order, sorting order, active and enabled
 * state, and clipping call for. Frames are run after building and after a destroy, while changes
 * to flags are checked without one, so a raycast has to see them at once.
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

// The screen is fixed at 1000 x 500 and no canvas here has a scaler, so canvas units are pixels
// and the rectangles can be compared directly with the pointer positions.
class Raycast : public testing::Test {
 protected:
  void SetUp() override {
    tw.world().screenWidth = 1000;
    tw.world().screenHeight = 500;
    tw.EmptyScene();
  }
  UIEventSystem& ui() { return tw.scene().System<UIEventSystem>(); }
  // Images are told apart by object name alone, so names within a test must differ. A miss is a
  // valid result and is not dereferenced.
  std::string TopAt(Vector2 p) {
    Graphic* g = ui().Raycast(p);
    return g ? g->gameObject().name() : "";
  }
  TestWorld tw;
};

// Sorting order decides first, then creation order among equal canvases, then the hierarchy within
// one canvas. The canvas called "back" is made first but has order 5, so it lies above "front"
// with order 0.
TEST_F(Raycast, LaterInDrawOrderAndHigherSortingOrderAreOnTop) {
  Canvas& back = MakeCanvas(tw.scene(), "back", 5);
  Canvas& front = MakeCanvas(tw.scene(), "front", 0);
  Canvas& late = MakeCanvas(tw.scene(), "late", 5);  // same order as "back", created later: above it
  MakeImage(tw.scene(), "panel", front.transform(), {0, 0, 400, 400});
  Image& first = MakeImage(tw.scene(), "first", front.transform(), {0, 0, 100, 100});
  MakeImage(tw.scene(), "second", front.transform(), {50, 0, 100, 100});
  MakeImage(tw.scene(), "child", first.transform(), {0, 0, 20, 20});
  MakeImage(tw.scene(), "overlay", back.transform(), {300, 300, 100, 100});
  // Covers 350..450 both ways, so (375, 375) is inside this image, "overlay" and "panel" at once,
  // while (320, 320) misses it.
  MakeImage(tw.scene(), "lateOverlay", late.transform(), {350, 350, 100, 100});
  tw.Frame();
  EXPECT_EQ(TopAt({200, 200}), "panel");
  EXPECT_EQ(TopAt({25, 50}), "first");
  EXPECT_EQ(TopAt({75, 50}), "second") << "a later sibling covers an earlier one";
  EXPECT_EQ(TopAt({10, 10}), "child") << "a child is drawn over its parent";
  EXPECT_EQ(TopAt({320, 320}), "overlay") << "sorting order 5 is above the panel of order 0";
  EXPECT_EQ(TopAt({375, 375}), "lateOverlay");
  EXPECT_EQ(TopAt({900, 450}), "");
  std::vector<std::string> stack;
  // RaycastAll lists every hit from the top down. At x = 75 "first" (0..100) and "second"
  // (50..150) overlap; "child" ends at 20 and is not in the list.
  for (Graphic* g : ui().RaycastAll({75, 50})) stack.push_back(g->gameObject().name());
  EXPECT_EQ(stack, (std::vector<std::string>{"second", "first", "panel"}));
}

// The UI system knows its scene's canvases from the canvases' own list: a canvas of another scene alive at
// the same time (a second world here; the old scene during a load) is never hit, a destroyed one stops being
// hit once its frame ends, and one made afterwards is on top at equal order.
TEST_F(Raycast, OnlyTheScenesOwnLiveCanvasesAreHit) {
  Canvas& mine = MakeCanvas(tw.scene(), "mine", 0);
  MakeImage(tw.scene(), "below", mine.transform(), {0, 0, 400, 400});
  TestWorld other;
  other.world().screenWidth = 1000;
  other.world().screenHeight = 500;
  other.EmptyScene();
  // Order 9 is higher than any order in the first scene, so this canvas would win the raycast if
  // it were counted.
  Canvas& foreign = MakeCanvas(other.scene(), "foreign", 9);
  MakeImage(other.scene(), "foreignImage", foreign.transform(), {0, 0, 400, 400});
  tw.world().MakeCurrent();
  Canvas& top = MakeCanvas(tw.scene(), "top", 0);
  MakeImage(tw.scene(), "above", top.transform(), {0, 0, 400, 400});
  tw.Frame();
  EXPECT_EQ(TopAt({200, 200}), "above");
  Destroy(top.gameObject());
  // Destruction is deferred, so a frame has to end before the canvas stops being hit.
  tw.Frame();
  EXPECT_EQ(TopAt({200, 200}), "below");
  Canvas& late = MakeCanvas(tw.scene(), "late", 0);
  MakeImage(tw.scene(), "lateImage", late.transform(), {0, 0, 400, 400});
  tw.Frame();
  EXPECT_EQ(TopAt({200, 200}), "lateImage");
}

TEST_F(Raycast, InactiveDisabledAndNonTargetsAreSkipped) {
  Canvas& canvas = MakeCanvas(tw.scene());
  MakeImage(tw.scene(), "below", canvas.transform(), {0, 0, 100, 100});
  Image& top = MakeImage(tw.scene(), "top", canvas.transform(), {0, 0, 100, 100});
  RectTransform& holder = MakeRect(tw.scene(), "holder", canvas.transform(), {0, 0, 100, 100});
  Image& nested = MakeImage(tw.scene(), "nested", holder.transform(), {0, 0, 100, 100});
  Text& label = MakeRect(tw.scene(), "label", canvas.transform(), {0, 0, 100, 100}).gameObject().AddComponent<Text>();
  label.text = "Level 3";
  label.raycastTarget = false;  // a label over everything that lets taps through
  tw.Frame();
  const Vector2 p{50, 50};
  EXPECT_EQ(TopAt(p), "nested");

  // The steps build on each other: each one starts from the state the previous one left, so their
  // order matters.
  struct Step {
    const char* what;
    std::function<void()> change;
    const char* expectedTop;
  };
  const Step steps[] = {
      {"parent deactivated", [&] { holder.gameObject().SetActive(false); }, "top"},
      {"graphic disabled", [&] { top.SetEnabled(false); }, "below"},
      {"re-enabled but not a target", [&] {
         // Enabled again but no longer a target, so the hit still falls through to "below": being
         // enabled is not enough.
         top.SetEnabled(true);
         top.raycastTarget = false;
       }, "below"},
      {"target again", [&] { top.raycastTarget = true; }, "top"},
      {"parent active again", [&] { holder.gameObject().SetActive(true); }, "nested"},
      {"nested object itself inactive", [&] { nested.gameObject().SetActive(false); }, "top"},
      {"canvas disabled", [&] { canvas.SetEnabled(false); }, ""},
  };
  for (const Step& s : steps) {
    // No frame runs between the change and the raycast, so active state, enabled state and
    // raycastTarget must be read at the time of the call.
    s.change();
    EXPECT_EQ(TopAt(p), s.expectedTop) << s.what;
  }
}

TEST_F(Raycast, TransparentImagesStillCatchPresses) {
  Canvas& canvas = MakeCanvas(tw.scene());
  int clicks = 0;
  MakeButton(tw.scene(), "start", canvas.transform(), {0, 0, 100, 100}, clicks);
  // A later sibling over the whole screen, so it lies above the button.
  Image& blocker = MakeImage(tw.scene(), "blocker", canvas.transform(), {0, 0, 1000, 500});
  blocker.color = Color::Clear();
  tw.Tap(50, 50);
  EXPECT_EQ(clicks, 0);
  // Zero clicks could also come from a tap that hit nothing; this shows that the transparent image
  // took it.
  EXPECT_EQ(TopAt({50, 50}), "blocker");
}

// The bar spans y 450..500 over the full width: 460 is inside, 440 is 10 below it, and (999, 499)
// is one unit inside the far corner.
TEST_F(Raycast, ATargetIsHitUpToItsEdges) {
  Canvas& canvas = MakeCanvas(tw.scene());
  MakeImage(tw.scene(), "bar", canvas.transform(), {0, 450, 1000, 50});
  struct Case {
    Vector2 pointer;
    bool over;
  };
  for (const Case& c : {Case{{10, 460}, true}, Case{{10, 440}, false}, Case{{999, 499}, true}}) {
    tw.Frame();
    EXPECT_EQ(ui().Raycast(c.pointer) != nullptr, c.over) << c.pointer.x << ", " << c.pointer.y;
    EXPECT_EQ(UIEventSystem::current(), &ui());
  }
}

// A row scrolled out of a list's view is not drawn, so it cannot be pressed either; inside the view it can.
TEST_F(Raycast, NothingOutsideAScrollViewsViewportIsHit) {
  Canvas& canvas = MakeCanvas(tw.scene());
  // Fills the screen behind the list, so a clipped row shows up as a hit on this image instead of
  // a miss.
  MakeImage(tw.scene(), "behind", canvas.transform(), {0, 0, 1000, 500});
  Image& view = MakeImage(tw.scene(), "view", canvas.transform(), {100, 100, 400, 200});  // x 100..500, y 100..300
  view.gameObject().AddComponent<ScrollRect>();
  MakeImage(tw.scene(), "row", view.transform(), {0, 150, 400, 100});  // y 250..350 on screen: half inside
  tw.Frame();
  EXPECT_EQ(TopAt({300, 275}), "row") << "the part inside the view";
  // Inside the row's own rectangle (250..350) but above the view's top edge at 300, so only the
  // clipping keeps the row from being hit.
  EXPECT_EQ(TopAt({300, 325}), "behind") << "the part outside the view";
  EXPECT_EQ(TopAt({300, 200}), "view");
  // The mask is expected on the same object as the ScrollRect. With it off, the point that just
  // gave "behind" gives the row, without a frame in between.
  view.gameObject().GetComponent<RectMask>()->SetEnabled(false);
  EXPECT_EQ(TopAt({300, 325}), "row") << "a disabled mask clips nothing";
}

}  // namespace

