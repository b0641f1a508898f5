#pragma once
// A component that receives pointer events from the UIEventSystem (buttons, sliders, scroll views,
// event triggers). A press goes to the top-most raycast target under the pointer and from there to the
// nearest object, on it or above it, that carries an enabled PointerHandler; every enabled handler on
// that object gets the events of this press:
//  - OnPointerDown at the press;
//  - OnDrag on each later frame in which the held pointer moved;
//  - OnPointerUp at the release, wherever the pointer is then;
//  - OnPointerClick right after, when the release is over the same object that took the press.
// Events are called in the input step of the frame, before Start and Update.
#include "engine/core/Component.h"
#include "engine/math/Math.h"

namespace engine {

class SceneObject;

struct PointerEventData {
  Vector2 position{0, 0};       // pixels, origin bottom left
  Vector2 delta{0, 0};          // pointer motion this frame, pixels
  Vector2 pressPosition{0, 0};  // where the press began
};

class PointerHandler : public Component {
 public:
  virtual void OnPointerDown(const PointerEventData& /*data*/) {}
  virtual void OnDrag(const PointerEventData& /*data*/) {}
  virtual void OnPointerUp(const PointerEventData& /*data*/) {}
  virtual void OnPointerClick(const PointerEventData& /*data*/) {}
};

}  // namespace engine
