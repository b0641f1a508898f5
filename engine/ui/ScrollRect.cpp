/*
 * Scrolls a content rectangle inside a view by changing the content's anchored position. Bounds
 * measures both rectangles in the viewport's units. Dragging and ScrollIntoView work out where the
 * content's minimum edge should go and pass that as a normalized position to the setter, whose
 * clamp keeps it within its limits. No scroll position is stored: it is measured afresh from the
 * layout.
 */
#include "engine/ui/ScrollRect.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/RectMask.h"

#include <cmath>

namespace engine {

void ScrollRect::Awake() {
  RectTransform::Ensure(gameObject());
  // Rows scrolled out of the view are neither drawn nor pressed.
  SceneObject& view = viewRect()->gameObject();
  if (!view.GetComponent<RectMask>()) view.AddComponent<RectMask>();
}

RectTransform* ScrollRect::viewRect() const {
  if (RectTransform* v = viewport.get()) return v;
  return &RectTransform::Ensure(gameObject());
}

bool ScrollRect::Bounds(UIRect& view, UIRect& contentBounds) const {
  RectTransform* c = content.get();
  RectTransform* v = viewRect();
  if (!c) return false;
  view = v->rect();
  const UIRect screen = c->ScreenRect();
  const std::optional<Vector2> lo = v->ScreenToLocal(screen.min());
  const std::optional<Vector2> hi = v->ScreenToLocal(screen.max());
  if (!lo || !hi) return false;
  // A negative scale can swap the two corners, so they are sorted again to keep width and height
  // from going negative.
  const Vector2 mn = glm::min(*lo, *hi), mx = glm::max(*lo, *hi);
  contentBounds = {mn.x, mn.y, mx.x - mn.x, mx.y - mn.y};
  return true;
}

float ScrollRect::NormalizedPosition(int axis) const {
  UIRect view, bounds;
  if (!Bounds(view, bounds)) return 0.f;
  const float hidden = bounds.size()[axis] - view.size()[axis];
  if (hidden <= 0) return 0.f;
  // With a view from 0 to 100 and content from -50 to 250, hidden is 200 and the position (0 + 50)
  // / 200 = 0.25.
  return Mathf::Clamp01((view.min()[axis] - bounds.min()[axis]) / hidden);
}

void ScrollRect::SetNormalizedPosition(int axis, float v) {
  UIRect view, bounds;
  if (std::isnan(v) || !Bounds(view, bounds)) return;
  const float hidden = bounds.size()[axis] - view.size()[axis];
  if (hidden <= 0) return;
  const float wantedMin = view.min()[axis] - Mathf::Clamp01(v) * hidden;
  Vector2 position = content->anchoredPosition();
  // Adds the difference to the current offset, so the content's anchors and pivot need not be
  // known here.
  position[axis] += wantedMin - bounds.min()[axis];
  content->SetAnchoredPosition(position);
}

void ScrollRect::SetNormalizedPosition(Vector2 v) {
  SetNormalizedPosition(0, v.x);
  SetNormalizedPosition(1, v.y);
}

bool ScrollRect::ScrollIntoView(const RectTransform& target) {
  RectTransform* v = viewRect();
  UIRect view, bounds;
  if (!Bounds(view, bounds)) return false;
  const UIRect screen = target.ScreenRect();
  const std::optional<Vector2> lo = v->ScreenToLocal(screen.min());
  const std::optional<Vector2> hi = v->ScreenToLocal(screen.max());
  if (!lo || !hi) return false;
  const Vector2 targetMin = glm::min(*lo, *hi), targetMax = glm::max(*lo, *hi);
  bool moved = false;
  for (int axis = 0; axis < 2; ++axis) {
    if ((axis == 0 && !horizontal) || (axis == 1 && !vertical)) continue;
    const float hidden = bounds.size()[axis] - view.size()[axis];
    if (hidden <= 0) continue;
    float shift = 0;  // how far the content moves along this axis
    if (targetMax[axis] > view.max()[axis]) shift = view.max()[axis] - targetMax[axis];
    // Tested second and with the first shift included, so the lower or left edge wins for a target
    // that is too large: in a view of 0 to 100, a target from -20 to 130 first gets -30, then 20.
    if (targetMin[axis] + shift < view.min()[axis]) shift = view.min()[axis] - targetMin[axis];
    if (shift == 0) continue;
    const float before = NormalizedPosition(axis);
    SetNormalizedPosition(axis, (view.min()[axis] - (bounds.min()[axis] + shift)) / hidden);
    // Compared by reading back, since the clamp may have swallowed the whole shift.
    moved |= NormalizedPosition(axis) != before;
  }
  return moved;
}

void ScrollRect::OnDrag(const PointerEventData& data) {
  RectTransform* v = viewRect();
  const std::optional<Vector2> now = v->ScreenToLocal(data.position);
  // Converting both points and subtracting gives the move in viewport units: at a scale of 2, 20
  // pixels become 10 units.
  const std::optional<Vector2> before = v->ScreenToLocal(data.position - data.delta);
  UIRect view, bounds;
  if (!now || !before || !Bounds(view, bounds)) return;
  const Vector2 move = *now - *before;
  for (int axis = 0; axis < 2; ++axis) {
    if ((axis == 0 && !horizontal) || (axis == 1 && !vertical)) continue;
    const float hidden = bounds.size()[axis] - view.size()[axis];
    if (hidden <= 0) continue;
    // Dragging the content up shows what lies below: its minimum edge moves with the finger.
    const float movedMin = bounds.min()[axis] + move[axis];
    SetNormalizedPosition(axis, (view.min()[axis] - movedMin) / hidden);
  }
}

}  // namespace engine
