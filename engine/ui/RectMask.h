#pragma once
// A rectangular mask: what is drawn at and below this object shows only inside its rectangle on screen, and
// a tap outside the rectangle reaches nothing below it (a row scrolled out of a list's view can be neither
// seen nor pressed). Masks nest: under two masks only the overlap shows. A disabled mask clips nothing.
// The clip is the rectangle's axis-aligned bounds on screen, so a rotated mask clips to its bounding box.
// A ScrollRect puts one on its viewport.
#include "engine/core/Component.h"
#include "engine/ui/RectTransform.h"

namespace engine {

class RectMask final : public Component {
 public:
  void Awake() override;

  // The clipping rectangle on screen, in pixels (origin bottom left).
  UIRect ScreenClipRect() const;
  // The mask on `object` when it has an enabled one, else null.
  static const RectMask* EnabledOn(const SceneObject& object);
};

// The overlap of two rectangles; empty (zero size) when they do not meet.
UIRect Intersect(const UIRect& a, const UIRect& b);

}  // namespace engine
