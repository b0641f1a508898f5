#pragma once
// Routes the pointer to the UI of one scene. Created by the first Canvas (or by
// scene.System<UIEventSystem>()), called by the frame loop right after input latched:
//  1. lays out every root canvas (screen size, scaler and reparenting changes, and moves of UI
//     Transforms made by code, take effect here; see Canvas::RefreshChanged);
//  2. on a press: raycasts the pointer position and sends the press to the handler object of the
//     top-most target (see PointerHandler);
//  3. while held: OnDrag to the pressed object on frames the pointer moved;
//  4. on the release: OnPointerUp to the pressed object, then OnPointerClick when the top-most target
//     under the release resolves to that same object.
// Top-most: canvases by sortingOrder (higher on top; equal: the later created on top), inside a canvas
// the later in hierarchy draw order (depth first, children after their parent, in sibling order).
// Only graphics that are enabled, raycastTarget, on active objects of enabled canvases are hit.
// A press and release latched in the same frame are handled in that order.
#include "engine/math/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneSystem.h"
#include "engine/ui/PointerHandler.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class Canvas;
class Graphic;
class SceneObject;

class UIEventSystem final : public SceneSystem {
 public:
  explicit UIEventSystem(Scene& scene) : SceneSystem(scene) {}

  // The system of the current world's active scene, or null when it has none (no canvas was made).
  static UIEventSystem* current();

  // The pixel centre of the first active UI object (an object laid out on a canvas) of that name in
  // the active scene, in creation order; empty when there is none. Scripted "press OBJECT" taps there
  // and hits whatever is on top at that point. An object whose centre a scroll view's mask hides is first
  // scrolled into that view.
  static std::optional<Vector2> ScreenCenterOf(const std::string& objectName);

  void OnInputLatched() override;

  // Brings the layout of every root canvas of the scene up to date.
  void RefreshLayout();

  // Raycast targets under the point, the top-most first.
  std::vector<Graphic*> RaycastAll(Vector2 screenPoint) const;
  Graphic* Raycast(Vector2 screenPoint) const;
  // The object that took the current press (null when none is held or it was destroyed).
  SceneObject* pressedObject() const { return pressed_.get(); }

  // The object whose handlers get the events of a press on `target`: the nearest one, from `target`
  // up through its parents, carrying an enabled PointerHandler; null when none does.
  static SceneObject* HandlerObjectOf(SceneObject& target);

 private:
  // Root canvases that are enabled and active, bottom-most first.
  std::vector<Canvas*> SortedCanvases() const;
  // Every canvas of the scene, active or not, in creation order, destroyed ones included until their
  // memory goes: gathered again only when a canvas was made or freed (a scan of every component a frame
  // was a tenth of the frame), from the canvases' own list (the scan of every component, with a type test on
  // each, was 40 % of a new scene's first frame).
  const std::vector<Canvas*>& AllCanvases() const;

  void Press(Vector2 position);
  void Drag(Vector2 position, Vector2 delta);
  void Release(Vector2 position);
  template <class Fn>
  void SendTo(SceneObject& object, Fn&& fn);

  Ref<SceneObject> pressed_;
  Vector2 pressPosition_{0, 0};
  mutable std::vector<Canvas*> canvases_;
  mutable uint64_t canvasesVersion_ = 0;  // Canvas::instancesVersion() they were gathered at
};

}  // namespace engine
