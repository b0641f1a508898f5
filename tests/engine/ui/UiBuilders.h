#pragma once
// Small builders for UI test scenes: a canvas, rectangles placed by their bottom-left corner, and
// pointer helpers that release at a given point.
#include "engine/ComponentApi.h"
#include "engine/ui/UI.h"
#include "support/TestWorld.h"

#include <string>

namespace ui_testing {

inline engine::Canvas& MakeCanvas(engine::Scene& s, const std::string& name = "Canvas", int sortingOrder = 0) {
  auto& o = s.CreateObject(name);
  o.AddComponent<engine::RectTransform>();
  auto& canvas = o.AddComponent<engine::Canvas>();
  canvas.sortingOrder = sortingOrder;
  return canvas;
}

// An empty scene on a screen of the given size, with a canvas in it.
inline engine::Canvas& CanvasOnScreen(testing_support::TestWorld& tw, int width, int height) {
  tw.world().screenWidth = width;
  tw.world().screenHeight = height;
  tw.EmptyScene();
  return MakeCanvas(tw.scene());
}

// A rectangle anchored at the parent's bottom-left corner: `r` is its corner and size in parent units.
inline engine::RectTransform& MakeRect(engine::Scene& s, const std::string& name, engine::Transform& parent,
                                       engine::UIRect r) {
  auto& o = s.CreateObject(name, &parent);
  auto& rt = o.AddComponent<engine::RectTransform>();
  rt.SetAnchors({0, 0}, {0, 0});
  rt.SetPivot({0, 0});
  rt.SetAnchoredPosition(r.min());
  rt.SetSizeDelta(r.size());
  return rt;
}

inline engine::Image& MakeImage(engine::Scene& s, const std::string& name, engine::Transform& parent,
                                engine::UIRect r) {
  return MakeRect(s, name, parent, r).gameObject().AddComponent<engine::Image>();
}

// An image with a button on the same object; `clicks` counts its clicks.
inline engine::Button& MakeButton(engine::Scene& s, const std::string& name, engine::Transform& parent,
                                  engine::UIRect r, int& clicks) {
  auto& image = MakeImage(s, name, parent, r);
  auto& button = image.gameObject().AddComponent<engine::Button>();
  button.onClick.AddListener([&clicks] { ++clicks; });
  return button;
}

inline void Press(testing_support::TestWorld& tw, float x, float y) {
  tw.PointerDown(x, y);
  tw.Frame();
}

inline void ReleaseAt(testing_support::TestWorld& tw, float x, float y) {
  tw.world().input().FeedPointerUp({x, y});
  tw.Frame();
}

inline void DragTo(testing_support::TestWorld& tw, float x, float y) {
  tw.PointerMove(x, y);
  tw.Frame();
}

}  // namespace ui_testing
