// The per-frame layout pass touches only what may have moved; these are the changes nothing announces
// (no layout setter runs), which it must still catch by the next frame.
#include "UiBuilders.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace engine;
using testing_support::TestWorld;
using ui_testing::MakeButton;
using ui_testing::MakeCanvas;
using ui_testing::MakeImage;
using ui_testing::MakeRect;

namespace {

class LayoutRefresh : public ::testing::Test {
 protected:
  void SetUp() override {
    tw.world().screenWidth = 1000;
    tw.world().screenHeight = 500;
    tw.EmptyScene();
  }
  TestWorld tw;
};

TEST_F(LayoutRefresh, DisablingTheScalerRescalesTheCanvasByTheNextFrame) {
  Canvas& canvas = MakeCanvas(tw.scene());
  auto& scaler = canvas.gameObject().AddComponent<CanvasScaler>();
  scaler.SetReferenceResolution({500, 250});  // factor 2
  auto& corner = tw.scene().CreateObject("corner", &canvas.transform()).AddComponent<RectTransform>();
  corner.SetAnchors({1, 1}, {1, 1});
  tw.Frame();
  EXPECT_NEAR(canvas.transform().localScale().x, 2, 1e-5f);
  EXPECT_NEAR(corner.transform().localPosition().x, 250, 1e-3f);  // half of S = 500 canvas units

  scaler.SetEnabled(false);
  tw.Frame();
  EXPECT_NEAR(canvas.transform().localScale().x, 1, 1e-5f);
  EXPECT_NEAR(corner.transform().localPosition().x, 500, 1e-3f) << "S is now the screen in pixels";
  EXPECT_NEAR(corner.transform().position().x, 1000, 1e-3f);
}

TEST_F(LayoutRefresh, ARectTransformAddedWithoutSettersIsLaidOutByTheNextFrame) {
  Canvas& canvas = MakeCanvas(tw.scene());
  RectTransform& panel = MakeRect(tw.scene(), "panel", canvas.transform(), {100, 50, 400, 200});
  tw.Frame();
  // Default anchors and pivot: the centre of the parent.
  auto& added = tw.scene().CreateObject("added", &panel.transform()).AddComponent<RectTransform>();
  tw.Frame();
  EXPECT_NEAR(added.transform().position().x, 300, 1e-3f);
  EXPECT_NEAR(added.transform().position().y, 150, 1e-3f);
}

// Reparenting an ancestor changes the rectangle every object below it is laid out in.
TEST_F(LayoutRefresh, ReparentingAnAncestorLaysOutItsWholeSubtreeAgain) {
  Canvas& canvas = MakeCanvas(tw.scene());
  RectTransform& small = MakeRect(tw.scene(), "small", canvas.transform(), {0, 0, 100, 100});
  RectTransform& large = MakeRect(tw.scene(), "large", canvas.transform(), {500, 0, 400, 400});
  auto& group = tw.scene().CreateObject("group", &small.transform()).AddComponent<RectTransform>();
  group.SetAnchors({0, 0}, {1, 1});  // stretches over its parent
  group.SetSizeDelta({0, 0});
  auto& topRight = tw.scene().CreateObject("topRight", &group.transform()).AddComponent<RectTransform>();
  topRight.SetAnchors({1, 1}, {1, 1});
  topRight.SetSizeDelta({0, 0});
  tw.Frame();
  EXPECT_NEAR(topRight.transform().position().x, 100, 1e-3f);

  // Kept locally: the group's centre stays at (50, 50) in its new parent, 150 left of and below the
  // parent's centre, and it now spans 400 units, so its top-right corner is 200 beyond its centre.
  group.transform().SetParent(&large.transform(), false);
  tw.Frame();
  EXPECT_EQ(group.anchoredPosition(), Vector2(-150, -150));
  EXPECT_NEAR(topRight.transform().position().x, 750, 1e-3f);
  EXPECT_NEAR(topRight.transform().position().y, 250, 1e-3f);
}

TEST_F(LayoutRefresh, ARootCanvasMovedByCodeReturnsToTheScreenCentre) {
  Canvas& canvas = MakeCanvas(tw.scene());
  tw.Frame();
  canvas.transform().SetPosition({10, 20, 0});
  tw.Frame();
  EXPECT_EQ(canvas.transform().position(), Vector3(500, 250, 0));

  // Also when it is a move of an object above the canvas that carries it away.
  auto& holder = tw.scene().CreateObject("holder");
  canvas.transform().SetParent(&holder.transform(), true);
  tw.Frame();
  holder.transform().SetPosition({-300, 40, 0});
  tw.Frame();
  EXPECT_EQ(canvas.transform().position(), Vector3(500, 250, 0));
}

// A canvas that was inactive during a resize and a move catches up with both when it shows again.
TEST_F(LayoutRefresh, AnInactiveCanvasCatchesUpWhenItShowsAgain) {
  Canvas& canvas = MakeCanvas(tw.scene());
  RectTransform& icon = MakeRect(tw.scene(), "icon", canvas.transform(), {10, 10, 20, 20});
  auto& corner = tw.scene().CreateObject("corner", &canvas.transform()).AddComponent<RectTransform>();
  corner.SetAnchors({1, 1}, {1, 1});
  tw.Frame();
  canvas.gameObject().SetActive(false);
  tw.Frame();
  icon.transform().SetLocalPosition(icon.transform().localPosition() + Vector3(5, 0, 0));
  tw.world().screenWidth = 2000;
  tw.Frame();
  canvas.gameObject().SetActive(true);
  tw.Frame();
  EXPECT_NEAR(corner.transform().position().x, 2000, 1e-3f);
  EXPECT_NEAR(icon.transform().position().x, 15, 1e-3f);
  EXPECT_EQ(icon.anchoredPosition(), Vector2(15, 10));
}

// Objects moved by code frame after frame keep every move (none is adopted twice or lost), while their
// unmoved siblings stay put.
TEST_F(LayoutRefresh, MovesOverManyFramesAddUpAndUnmovedSiblingsStay) {
  Canvas& canvas = MakeCanvas(tw.scene());
  RectTransform& panel = MakeRect(tw.scene(), "panel", canvas.transform(), {100, 100, 400, 200});
  RectTransform& moving = MakeRect(tw.scene(), "moving", panel.transform(), {0, 0, 10, 10});
  RectTransform& still = MakeRect(tw.scene(), "still", panel.transform(), {50, 50, 10, 10});
  tw.Frame();
  for (int i = 0; i < 10; ++i) {
    moving.transform().SetLocalPosition(moving.transform().localPosition() + Vector3(2, 1, 0));
    tw.Frame();
  }
  EXPECT_EQ(moving.anchoredPosition(), Vector2(20, 10));
  EXPECT_EQ(moving.transform().position(), Vector3(120, 110, 0));
  EXPECT_EQ(still.transform().position(), Vector3(150, 150, 0));
  // The parent moved by code takes its children along, and a later resize keeps both moves.
  panel.transform().SetLocalPosition(panel.transform().localPosition() + Vector3(0, 30, 0));
  tw.Frame();
  EXPECT_EQ(moving.transform().position(), Vector3(120, 140, 0));
  tw.world().screenHeight = 1000;  // the panel is anchored bottom left: nothing moves on screen
  tw.Frame();
  EXPECT_EQ(panel.anchoredPosition(), Vector2(100, 130));
  EXPECT_EQ(moving.transform().position(), Vector3(120, 140, 0));
}

// The event system keeps its list of canvases between frames: canvases made or destroyed later count.
TEST_F(LayoutRefresh, CanvasesMadeOrDestroyedLaterAreHitOrNot) {
  Canvas& below = MakeCanvas(tw.scene(), "below", 0);
  Image& back = MakeImage(tw.scene(), "back", below.transform(), {0, 0, 1000, 500});
  tw.Frame();
  UIEventSystem& events = tw.scene().System<UIEventSystem>();
  EXPECT_EQ(events.Raycast({500, 250}), &back);

  Canvas& above = MakeCanvas(tw.scene(), "above", 5);
  int clicks = 0;
  Button& front = MakeButton(tw.scene(), "front", above.transform(), {400, 200, 200, 100}, clicks);
  tw.Frame();
  EXPECT_EQ(events.Raycast({500, 250}), front.gameObject().GetComponent<Image>());
  tw.Tap(500, 250);
  EXPECT_EQ(clicks, 1);

  above.sortingOrder = -1;  // a plain field: read afresh at each press
  EXPECT_EQ(events.Raycast({500, 250}), &back);
  above.sortingOrder = 5;

  Destroy(above.gameObject());
  tw.Frame();
  tw.Frame();  // its memory is gone by now
  EXPECT_EQ(events.Raycast({500, 250}), &back);
  tw.Tap(500, 250);
  EXPECT_EQ(clicks, 1);
}

}  // namespace

// After a change of the scene's structure the pass lays out only what changed; a full layout of the same tree
// right after must move nothing.
TEST_F(LayoutRefresh, APartialPassAfterAStructureChangeEqualsAFullLayout) {
  struct Tree {
    Canvas* canvas;
    RectTransform* left;   // bottom left, 300 x 200
    RectTransform* right;  // at (600, 100), 200 x 300, with a stretched child
    RectTransform* stretched;
    RectTransform* hidden;  // inactive, under the left panel
  };
  struct Case {
    const char* name;
    void (*change)(TestWorld&, Tree&);
  };
  const Case cases[] = {
      {"a child added under a parent moved by code",
       [](TestWorld& w, Tree& t) {
         t.left->transform().SetLocalPosition(t.left->transform().localPosition() + Vector3(40, 25, 0));
         auto& added = w.scene().CreateObject("added", &t.left->transform()).AddComponent<RectTransform>();
         added.gameObject().AddComponent<Image>();
       }},
      {"a subtree moved to a parent of another size",
       [](TestWorld&, Tree& t) { t.stretched->transform().SetParent(&t.left->transform(), false); }},
      {"a parent's anchors changed, then a child added under it",
       [](TestWorld& w, Tree& t) {
         t.right->SetAnchors({0.5f, 0.f}, {1.f, 1.f});
         w.scene().CreateObject("added", &t.right->transform()).AddComponent<RectTransform>();
       }},
      {"an object activated after its parent grew",
       [](TestWorld&, Tree& t) {
         t.left->SetSizeDelta({500, 400});
         t.hidden->gameObject().SetActive(true);
       }},
      {"a subtree moved keeping its place on screen",
       [](TestWorld& w, Tree& t) {
         auto& inner = w.scene().CreateObject("inner", &t.stretched->transform()).AddComponent<RectTransform>();
         inner.SetAnchors({0, 0}, {1, 1});
         w.scene().CreateObject("leaf", &inner.transform()).AddComponent<RectTransform>().SetAnchors({1, 1}, {1, 1});
         w.Frame();
         inner.transform().SetParent(&t.left->transform(), true);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tw.EmptyScene();
    Tree t{};
    t.canvas = &MakeCanvas(tw.scene());
    t.left = &MakeRect(tw.scene(), "left", t.canvas->transform(), {0, 0, 300, 200});
    t.right = &MakeRect(tw.scene(), "right", t.canvas->transform(), {600, 100, 200, 300});
    t.stretched = &tw.scene().CreateObject("stretched", &t.right->transform()).AddComponent<RectTransform>();
    t.stretched->SetAnchors({0.1f, 0.2f}, {0.9f, 0.8f});
    tw.scene().CreateObject("corner", &t.stretched->transform()).AddComponent<RectTransform>().SetAnchors({1, 1},
                                                                                                           {1, 1});
    t.hidden = &tw.scene().CreateObject("hidden", &t.left->transform()).AddComponent<RectTransform>();
    t.hidden->SetAnchors({1, 1}, {1, 1});
    t.hidden->gameObject().SetActive(false);
    tw.Frame();
    c.change(tw, t);
    tw.Frame();
    std::vector<RectTransform*> all = tw.scene().FindObjectsOfType<RectTransform>(true);
    std::vector<Vector3> partial;
    for (RectTransform* rt : all) partial.push_back(rt->transform().position());
    t.canvas->Refresh();
    for (size_t k = 0; k < all.size(); ++k)
      EXPECT_EQ(all[k]->transform().position(), partial[k]) << all[k]->gameObject().name();
  }
}

// The pass gathers a canvas's tree again only when the structure below that canvas changed: a level's world
// objects come and go every few frames and must not cost every canvas a walk of its whole tree.
TEST_F(LayoutRefresh, ACanvasGathersItsTreeAgainOnlyForChangesBelowIt) {
  struct Scene3 {
    Canvas* mine;
    RectTransform* panel;  // under mine
    Canvas* other;
    RectTransform* otherPanel;
    SceneObject* world;  // a scene object outside every canvas
  };
  struct Case {
    const char* name;
    void (*change)(TestWorld&, Scene3&);
    bool mineGathers;
  };
  const Case cases[] = {
      {"an object added under the other canvas",
       [](TestWorld& w, Scene3& s) { MakeRect(w.scene(), "added", s.otherPanel->transform(), {0, 0, 5, 5}); }, false},
      {"an object of the world made, given a component and destroyed",
       [](TestWorld& w, Scene3& s) {
         SceneObject& o = w.scene().CreateObject("pickup", &s.world->transform());
         o.AddComponent<Component>();
         Destroy(o);
       },
       false},
      {"an object under the other canvas destroyed", [](TestWorld&, Scene3& s) { Destroy(s.otherPanel->gameObject()); },
       false},
      {"an object moved by code under this canvas",
       [](TestWorld&, Scene3& s) { s.panel->transform().SetLocalPosition({7, 8, 0}); }, false},
      {"an object added under this canvas",
       [](TestWorld& w, Scene3& s) { MakeRect(w.scene(), "added", s.panel->transform(), {0, 0, 5, 5}); }, true},
      {"a component added under this canvas",
       [](TestWorld&, Scene3& s) { s.panel->gameObject().AddComponent<Image>(); }, true},
      {"an object under this canvas destroyed", [](TestWorld&, Scene3& s) { Destroy(s.panel->gameObject()); }, true},
      {"an object moved over from the other canvas",
       [](TestWorld&, Scene3& s) { s.otherPanel->transform().SetParent(&s.panel->transform(), false); }, true},
      {"an object under this canvas deactivated",
       [](TestWorld&, Scene3& s) { s.panel->gameObject().SetActive(false); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tw.EmptyScene();
    Scene3 s{};
    s.mine = &MakeCanvas(tw.scene(), "mine");
    s.panel = &MakeRect(tw.scene(), "panel", s.mine->transform(), {10, 10, 100, 100});
    s.other = &MakeCanvas(tw.scene(), "other");
    s.otherPanel = &MakeRect(tw.scene(), "otherPanel", s.other->transform(), {0, 0, 50, 50});
    s.world = &tw.scene().CreateObject("track");
    tw.Frame();
    tw.Frame();
    const uint64_t before = s.mine->gathers();
    c.change(tw, s);
    tw.Frame();
    tw.Frame();  // deferred destroys are done by the end of the first
    EXPECT_EQ(s.mine->gathers() != before, c.mineGathers);
  }
}

// A pass after a change below a big holder takes over the unchanged parts of the list it gathered before.
// After a run of such changes the list must still hold every object under the canvas, once: a resize lays out
// exactly what a full layout does, the objects added deep inside taken-over parts included.
TEST_F(LayoutRefresh, ListsTakenOverAcrossChangesStillHoldTheWholeTree) {
  Canvas& canvas = MakeCanvas(tw.scene());
  RectTransform& panel = MakeRect(tw.scene(), "panel", canvas.transform(), {0, 0, 300, 200});
  auto& holder = tw.scene().CreateObject("Popups", &canvas.transform()).AddComponent<RectTransform>();
  holder.SetAnchors({0, 0}, {1, 1});
  holder.SetSizeDelta({0, 0});
  // Each popup stretches over the holder from its bottom-left corner, its label over the popup, and the
  // label's icon sits at the label's top-right corner: a resize moves every icon, and so does a popup
  // moved to a parent of another size, though the label itself keeps its place at the popup's corner.
  std::vector<RectTransform*> popups, labels;
  auto corner = [&](const char* name, Transform& parent) -> RectTransform& {
    auto& rt = tw.scene().CreateObject(name, &parent).AddComponent<RectTransform>();
    rt.SetAnchors({1, 1}, {1, 1});
    rt.SetSizeDelta({20, 10});
    return rt;
  };
  for (int i = 0; i < 6; ++i) {
    auto& popup = tw.scene().CreateObject("Popup", &holder.transform()).AddComponent<RectTransform>();
    popup.SetAnchors({0, 0}, {1, 1});
    popup.SetSizeDelta({-10.f * static_cast<float>(i), 0});
    popup.SetPivot({0, 0});
    auto& label = tw.scene().CreateObject("Label", &popup.transform()).AddComponent<RectTransform>();
    label.SetLayout({0, 0}, {1, 1}, {0, 0}, {0, 0}, {0, 0});
    corner("Icon", label.transform());
    popup.gameObject().SetActive(false);
    popups.push_back(&popup);
    labels.push_back(&label);
  }
  tw.Frame();

  const std::vector<std::function<void()>> steps = {
      [&] { popups[0]->gameObject().SetActive(true); },
      [&] { Destroy(popups[1]->gameObject()); },
      [&] { corner("added", labels[2]->transform()); },
      [&] {
        // Moved by code first and laid out unread: nothing below it has its world pose computed, so the
        // reparenting marks none of them moved.
        Transform& popup = popups[3]->transform();
        popup.SetLocalPosition(popup.localPosition() + Vector3(5, 0, 0));
        tw.Frame();
        popup.SetParent(&panel.transform(), false);
      },
      [&] { corner("added", corner("deeper", labels[4]->transform()).transform()); },
      [&] { holder.transform().SetAsLastSibling(); },
      [&] { labels[5]->gameObject().AddComponent<Image>(); },
      [&] { popups[0]->gameObject().SetActive(false); },
  };
  auto expectFullLayout = [&](const char* when) {
    SCOPED_TRACE(when);
    std::vector<RectTransform*> all = tw.scene().FindObjectsOfType<RectTransform>(true);
    std::vector<Vector3> partial;
    for (RectTransform* rt : all) partial.push_back(rt->transform().position());
    canvas.Refresh();
    for (size_t k = 0; k < all.size(); ++k)
      EXPECT_EQ(all[k]->transform().position(), partial[k]) << all[k]->gameObject().name();
  };
  for (size_t i = 0; i < steps.size(); ++i) {
    SCOPED_TRACE(i);
    steps[i]();
    tw.Frame();
    tw.Frame();
    expectFullLayout("after the change");
    tw.world().screenWidth += 100;
    tw.Frame();
    expectFullLayout("after a resize");
  }
}
