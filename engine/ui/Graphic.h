#pragma once
// Base of everything a UI renderer draws on a canvas (images, text labels): a colour, and whether the
// graphic catches pointer presses (raycastTarget). Presses go to the top-most enabled raycast target
// on an active object under the pointer; the colour's alpha plays no part in that, so an invisible
// full-screen image still catches taps.
#include "engine/core/Component.h"
#include "engine/math/Math.h"

namespace engine {

class Canvas;
class RectTransform;

class Graphic : public Component {
 public:
  Color color = Color::White();
  bool raycastTarget = true;

  void Awake() override;

  RectTransform& rectTransform() const;
  Canvas* canvas() const;
  // Whether a press at this screen point would land on this graphic (enabled, active, raycastTarget,
  // inside its rectangle).
  bool IsRaycastHit(Vector2 screenPoint) const;
};

}  // namespace engine
