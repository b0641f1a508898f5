#pragma once
// A scroll view: the content rectangle moves inside the viewport (this object's rectangle unless a
// viewport is set). Normalized positions run from 0 (content's left or bottom edge at the viewport's)
// to 1 (its right or top edge at the viewport's); 1 vertically is the top of a list. Positions are
// clamped to [0, 1]; along an axis where the content is not larger than the viewport the position
// reads 0 and setting it does nothing. Dragging on the view scrolls the enabled axes within bounds.
// The content is expected to sit directly under the viewport (offsets are in the viewport's units).
// Awake gives the viewport a RectMask (when it has none), so the content shows only inside the view; a viewport
// set after Awake needs its own.
#include "engine/core/Ref.h"
#include "engine/ui/PointerHandler.h"
#include "engine/ui/RectTransform.h"

namespace engine {

class RectTransform;

class ScrollRect final : public PointerHandler {
 public:
  Ref<RectTransform> content;
  Ref<RectTransform> viewport;
  bool horizontal = true;
  bool vertical = true;

  void Awake() override;

  float horizontalNormalizedPosition() const { return NormalizedPosition(0); }
  float verticalNormalizedPosition() const { return NormalizedPosition(1); }
  void SetHorizontalNormalizedPosition(float v) { SetNormalizedPosition(0, v); }
  void SetVerticalNormalizedPosition(float v) { SetNormalizedPosition(1, v); }
  Vector2 normalizedPosition() const { return {NormalizedPosition(0), NormalizedPosition(1)}; }
  void SetNormalizedPosition(Vector2 v);

  void OnDrag(const PointerEventData& data) override;

  // Scrolls the enabled axes by the least amount that shows `target` (an object below the content) whole in
  // the view, or its lower-left part when it is larger than the view; within the content's bounds, as a
  // drag would. Returns whether it moved the content.
  bool ScrollIntoView(const RectTransform& target);

 private:
  RectTransform* viewRect() const;
  // Content and viewport bounds in the viewport's units; false when there is no content.
  bool Bounds(UIRect& view, UIRect& contentBounds) const;
  float NormalizedPosition(int axis) const;
  void SetNormalizedPosition(int axis, float v);
};

}  // namespace engine
