/*
 * Places RectTransforms by anchors, pivot, anchored position and size delta, and compares the
 * result on screen, in the object's own units and as a world position. The canvas tests set the
 * screen size before they open the empty scene, then build the canvas and hang the rectangles
 * under it. New layout values must reach children without a frame, while a new parent is checked
 * after one. Transform and anchored position describe the same place, so a write to one shows in
 * the other; outside a canvas the Transform alone decides.
 */
#include "UiBuilders.h"

#include <gtest/gtest.h>

using namespace engine;
using testing_support::TestWorld;
using ui_testing::MakeCanvas;
using ui_testing::MakeRect;

namespace {

// A tolerance of 0 turns the four checks into exact comparisons; the default allows for float
// rounding.
void ExpectRect(const UIRect& actual, const UIRect& expected, float tolerance = 1e-3f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.width, expected.width, tolerance);
  EXPECT_NEAR(actual.height, expected.height, tolerance);
}

// The size is the anchor span plus sizeDelta, and the pivot lands at its own fraction of that
// span, moved by anchoredPosition. The top bar spans 1000 x 0, so it is 1000 x 60; its pivot goes
// to (500, 500) plus (0, -5), and with pivot y at 1 the bottom edge is 495 - 60 = 435.
struct LayoutCase {
  const char* what;
  Vector2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
  UIRect expectedScreen;  // on a 1000 x 500 canvas in canvas units, scale factor `scale`
};

TEST(RectTransform, AnchorsPivotAndOffsetsPlaceTheRectangle) {
  const LayoutCase cases[] = {
      {"centred", {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {100, 50}, {450, 225, 100, 50}},
      {"bottom-left corner", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50}, {10, 20, 100, 50}},
      {"top-right corner", {1, 1}, {1, 1}, {1, 1}, {-10, -20}, {100, 50}, {890, 430, 100, 50}},
      {"pivot at its corner on the centre", {.5f, .5f}, {.5f, .5f}, {0, 0}, {0, 0}, {100, 50}, {500, 250, 100, 50}},
      {"stretched with margins", {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {-20, -40}, {10, 20, 980, 460}},
      {"top bar", {0, 1}, {1, 1}, {.5f, 1}, {0, -5}, {0, 60}, {0, 435, 1000, 60}},
      {"stretched, pivot at the corner", {0, 0}, {1, 1}, {0, 0}, {30, 10}, {-100, -100}, {30, 10, 900, 400}},
      {"right half", {.5f, 0}, {1, 1}, {1, .5f}, {0, 0}, {0, 0}, {500, 0, 500, 500}},
  };
  // Both screens have the shape of the reference resolution, so width and height give the same
  // factor: 2000 / 1000 and 1000 / 500 are both 2.
  for (float scale : {1.f, 2.f}) {
    for (const LayoutCase& c : cases) {
      SCOPED_TRACE(testing::Message() << c.what << " at scale " << scale);
      TestWorld tw;
      tw.world().screenWidth = static_cast<int>(1000 * scale);
      tw.world().screenHeight = static_cast<int>(500 * scale);
      tw.EmptyScene();
      Canvas& canvas = MakeCanvas(tw.scene());
      canvas.gameObject().AddComponent<CanvasScaler>().SetReferenceResolution({1000, 500});
      auto& rt = tw.scene().CreateObject("r", &canvas.transform()).AddComponent<RectTransform>();
      rt.SetAnchors(c.anchorMin, c.anchorMax);
      rt.SetPivot(c.pivot);
      rt.SetAnchoredPosition(c.anchoredPosition);
      rt.SetSizeDelta(c.sizeDelta);
      const UIRect e = c.expectedScreen;
      ExpectRect(rt.ScreenRect(), {e.x * scale, e.y * scale, e.width * scale, e.height * scale});
      // rect() is in the object's own units, around its pivot.
      ExpectRect(rt.rect(), {-c.pivot.x * e.width, -c.pivot.y * e.height, e.width, e.height});
      // The object's world position is its pivot on screen.
      const Vector3 pos = rt.transform().position();
      EXPECT_NEAR(pos.x, (e.x + c.pivot.x * e.width) * scale, 1e-3f);
      EXPECT_NEAR(pos.y, (e.y + c.pivot.y * e.height) * scale, 1e-3f);

      // The five values set at once place it and its stretched child the same, a move made before included.
      auto& child = tw.scene().CreateObject("child", &rt.transform()).AddComponent<RectTransform>();
      // Anchors that span part of the parent tie the child to the parent's size as well as its
      // place, so a child laid out from an old size would show.
      child.SetAnchors({0.25f, 0}, {1, 0.5f});
      auto& same = tw.scene().CreateObject("same", &canvas.transform()).AddComponent<RectTransform>();
      auto& sameChild = tw.scene().CreateObject("child", &same.transform()).AddComponent<RectTransform>();
      sameChild.SetAnchors({0.25f, 0}, {1, 0.5f});
      // This offset must leave no trace: SetLayout replaces the anchored position, and the child
      // created before the call has to follow.
      same.transform().SetLocalPosition(Vector3(33, 44, 0));
      same.SetLayout(c.anchorMin, c.anchorMax, c.pivot, c.anchoredPosition, c.sizeDelta);
      EXPECT_EQ(same.transform().position(), rt.transform().position());
      EXPECT_EQ(sameChild.transform().position(), child.transform().position());
      ExpectRect(sameChild.ScreenRect(), child.ScreenRect(), 0);
    }
  }
}

TEST(RectTransform, ChildrenFollowTheirParentsRectangleAtOnce) {
  TestWorld tw;
  tw.world().screenWidth = 1000;
  tw.world().screenHeight = 500;
  tw.EmptyScene();
  Canvas& canvas = MakeCanvas(tw.scene());
  RectTransform& panel = MakeRect(tw.scene(), "panel", canvas.transform(), {100, 100, 200, 100});
  auto& fill = tw.scene().CreateObject("fill", &panel.transform()).AddComponent<RectTransform>();
  fill.SetAnchors({0, 0}, {1, 1});
  fill.SetSizeDelta({-10, -10});
  auto& badge = tw.scene().CreateObject("badge", &panel.transform()).AddComponent<RectTransform>();
  badge.SetAnchors({1, 0}, {1, 0});
  badge.SetSizeDelta({20, 20});
  // The panel covers 100..300 by 100..200. The fill is 200 - 10 by 100 - 10 around the panel's
  // centre (200, 150), and the badge is centred on the panel's corner (300, 100).
  ExpectRect(fill.ScreenRect(), {105, 105, 190, 90});
  ExpectRect(badge.ScreenRect(), {290, 90, 20, 20});

  panel.SetSizeDelta({400, 300});
  panel.SetAnchoredPosition({0, 0});
  // No frame in between: a layout change lays out everything under it.
  EXPECT_NEAR(badge.transform().position().x, 400, 1e-3f);
  EXPECT_NEAR(badge.transform().position().y, 0, 1e-3f);
  ExpectRect(fill.ScreenRect(), {5, 5, 390, 290});
}

TEST(RectTransform, ReparentingIsLaidOutByTheNextFrame) {
  TestWorld tw;
  tw.world().screenWidth = 1000;
  tw.world().screenHeight = 500;
  tw.EmptyScene();
  Canvas& canvas = MakeCanvas(tw.scene());
  RectTransform& left = MakeRect(tw.scene(), "left", canvas.transform(), {0, 0, 100, 100});
  RectTransform& right = MakeRect(tw.scene(), "right", canvas.transform(), {800, 0, 200, 100});
  RectTransform& dot = MakeRect(tw.scene(), "dot", left.transform(), {10, 10, 5, 5});
  EXPECT_NEAR(dot.transform().position().x, 10, 1e-3f);
  // With false the dot keeps its offset from the parent's corner, not its place on screen: 10
  // under the left panel becomes 800 + 10 under the right one. The position is read only after a
  // frame has run.
  dot.transform().SetParent(&right.transform(), false);
  tw.Frame();
  EXPECT_NEAR(dot.transform().position().x, 810, 1e-3f);
  EXPECT_NEAR(dot.transform().position().y, 10, 1e-3f);
}

// Tweens and effects move UI objects through their Transform; the layout must not snap them back.
TEST(RectTransform, MovingTheTransformMovesTheAnchoredPosition) {
  TestWorld tw;
  tw.world().screenWidth = 1000;
  tw.world().screenHeight = 500;
  tw.EmptyScene();
  Canvas& canvas = MakeCanvas(tw.scene());
  RectTransform& panel = MakeRect(tw.scene(), "panel", canvas.transform(), {100, 100, 400, 200});
  RectTransform& icon = MakeRect(tw.scene(), "icon", panel.transform(), {10, 10, 20, 20});
  // The icon's anchors and pivot are all at (0, 0), so a local move adds directly: (10 + 5, 10 -
  // 3) = (15, 7). The z of 2 has no place in the two-dimensional anchored position and must
  // survive the layout by itself.
  icon.transform().SetLocalPosition(icon.transform().localPosition() + Vector3(5, -3, 2));
  EXPECT_EQ(icon.anchoredPosition(), Vector2(15, 7));
  tw.Frame();
  EXPECT_EQ(icon.transform().position(), Vector3(115, 107, 2)) << "the layout keeps the moved position and z";
  icon.transform().SetPosition({300, 250, 0});
  tw.Frame();
  EXPECT_EQ(icon.anchoredPosition(), Vector2(200, 150));
  // Growing the parent to the left moves the icon with the parent's corner, not back to an old place.
  panel.SetAnchoredPosition({50, 100});
  // The panel's new corner at 50 plus the icon's offset of 200. Whole numbers of this size are
  // exact in float, so plain equality works.
  EXPECT_EQ(icon.transform().position().x, 250);
  icon.SetAnchoredPosition({0, 0});
  tw.Frame();
  EXPECT_EQ(icon.transform().position(), Vector3(50, 100, 0));

  // A reparent that keeps the world position keeps the icon where it is on screen.
  RectTransform& other = MakeRect(tw.scene(), "other", canvas.transform(), {600, 0, 300, 300});
  // Here true keeps the world position, so the offset is worked out anew against the corner (600,
  // 0): 50 - 600 = -550 and 100 - 0 = 100.
  icon.transform().SetParent(&other.transform(), true);
  tw.Frame();
  EXPECT_EQ(icon.transform().position(), Vector3(50, 100, 0));
  EXPECT_EQ(icon.anchoredPosition(), Vector2(-550, 100));
}

TEST(RectTransform, ContainsHonoursScaleRotationAndEdges) {
  TestWorld tw;
  tw.world().screenWidth = 1000;
  tw.world().screenHeight = 500;
  tw.EmptyScene();
  Canvas& canvas = MakeCanvas(tw.scene());
  auto& rt = tw.scene().CreateObject("r", &canvas.transform()).AddComponent<RectTransform>();
  rt.SetSizeDelta({100, 20});  // centred on (500, 250)
  struct Case {
    Vector2 point;
    bool plain, scaled, turned;  // as laid out; local scale 2; turned 90 degrees about z
  };
  // As laid out the rectangle covers 450..550 by 240..260, at scale 2 it covers 400..600 by
  // 230..270, and turned it covers 490..510 by 200..300. So (500, 280) is inside only when turned,
  // and (605, 250) misses all three.
  const Case cases[] = {
      {{500, 250}, true, true, true},   {{550, 260}, true, true, false},  // exactly on the corner
      {{551, 250}, false, true, false}, {{590, 250}, false, true, false},
      {{500, 280}, false, false, true}, {{500, 205}, false, false, true},
      {{605, 250}, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "(" << c.point.x << ", " << c.point.y << ")");
    rt.transform().SetLocalScale({1, 1, 1});
    rt.transform().SetLocalRotation(Identity());
    EXPECT_EQ(rt.Contains(c.point), c.plain);
    rt.transform().SetLocalScale({2, 2, 1});
    EXPECT_EQ(rt.Contains(c.point), c.scaled);
    rt.transform().SetLocalScale({1, 1, 1});
    rt.transform().SetLocalRotation(Euler(0, 0, 90));
    EXPECT_EQ(rt.Contains(c.point), c.turned);
  }
  // A zero scale has no inverse, so no point can be mapped back into the rectangle. The point
  // tried is the centre, which was inside under the three earlier transforms.
  rt.transform().SetLocalScale({0, 0, 0});
  EXPECT_FALSE(rt.Contains({500, 250})) << "a rectangle scaled to nothing covers nothing";
}

TEST(RectTransform, FreeStandingRectanglesStayWherePlaced) {
  TestWorld tw;
  tw.EmptyScene();
  auto& label = tw.scene().CreateObject("doorLabel");
  label.transform().SetPosition({3, 4, 5});
  auto& rt = label.AddComponent<RectTransform>();
  rt.SetSizeDelta({2, 1});
  // With no canvas above it there is no rectangle to anchor to, so this offset must not move the
  // object. The size still counts: 2 x 1 around the centre pivot puts the corner at (-1, -0.5).
  rt.SetAnchoredPosition({100, 100});
  tw.Frame();
  EXPECT_EQ(label.transform().position(), Vector3(3, 4, 5));
  EXPECT_TRUE(rt.isFreeStanding());
  ExpectRect(rt.rect(), {-1, -0.5f, 2, 1});
}

}  // namespace
