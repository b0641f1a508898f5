#pragma once
// A screen-space overlay canvas: the root of a tree of UI objects drawn over the 3D view.
// A root canvas (no canvas above it) drives its own RectTransform: the rectangle's size S is the screen
// size divided by the scale factor (from a CanvasScaler on the same object, else 1), in canvas units,
// and its Transform sits at the screen centre in pixels, unrotated, with uniform scale = scale factor.
// A Canvas below another canvas is laid out like any other UI object and sorts with its root.
// Canvases with a higher sortingOrder are drawn, and hit, on top; at equal order the later one created.
// Adding a canvas creates the scene's UIEventSystem, which routes pointer presses to its controls.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class RectTransform;

class Canvas final : public Component {
 public:
  int sortingOrder = 0;

  void Awake() override;

  bool isRootCanvas() const;
  // The scale factor of this canvas's scaler (1 without one, or with a disabled one).
  float scaleFactor() const;
  // S: the root rectangle's size in canvas units.
  Vector2 size() const;
  RectTransform& rectTransform() const;

  // Places the root and lays out the whole tree below it (the UI system calls this every frame).
  void Refresh();

 private:
  friend class RectTransform;
  // Puts the root Transform at the screen centre with the current scale (no tree walk).
  void PlaceRoot();
};

}  // namespace engine
