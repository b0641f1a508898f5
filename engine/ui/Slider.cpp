/*
 * Keeps a clamped number and mirrors it in the fill and handle anchors. Pointer input becomes a
 * fraction of the slider's width, then a value, and ends in Set, the one place that stores the
 * value and notifies.
 */
#include "engine/ui/Slider.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/RectTransform.h"

#include <cmath>

namespace engine {

void Slider::Awake() {
  RectTransform::Ensure(gameObject());
  UpdateVisuals();
}

void Slider::SetMinValue(float v) {
  if (std::isnan(v) || v == minValue_) return;
  minValue_ = v;
  Set(value_, true);
  // Needed even when Set returns early: value 5 stays 5 when the range 0 to 10 becomes 0 to 6, yet
  // its fraction changes.
  UpdateVisuals();
}

void Slider::SetMaxValue(float v) {
  if (std::isnan(v) || v == maxValue_) return;
  maxValue_ = v;
  Set(value_, true);
  UpdateVisuals();
}

float Slider::ClampValue(float v) const {
  // Sorted because the minimum may exceed the maximum; such a slider runs backwards.
  const float lo = std::min(minValue_, maxValue_), hi = std::max(minValue_, maxValue_);
  return Mathf::Clamp(v, lo, hi);
}

void Slider::Set(float v, bool notify) {
  if (std::isnan(v)) return;  // a NaN would stick: it compares unequal to everything, itself included
  const float clamped = ClampValue(v);
  if (clamped == value_) return;
  // Stored and shown before the listeners run, so they read the new value.
  value_ = clamped;
  UpdateVisuals();
  if (notify) onValueChanged.Invoke(value_);
}

void Slider::SetValue(float v) { Set(v, true); }
void Slider::SetValueWithoutNotify(float v) { Set(v, false); }

float Slider::normalizedValue() const {
  if (maxValue_ == minValue_) return 0.f;
  return Mathf::Clamp01((value_ - minValue_) / (maxValue_ - minValue_));
}

void Slider::SetNormalizedValue(float t) {
  if (std::isnan(t)) return;
  SetValue(Mathf::LerpUnclamped(minValue_, maxValue_, Mathf::Clamp01(t)));
}

void Slider::SetFromPointer(Vector2 screenPoint) {
  const RectTransform& rt = RectTransform::Ensure(gameObject());
  const std::optional<Vector2> local = rt.ScreenToLocal(screenPoint);
  const UIRect r = rt.rect();
  if (!local || r.width <= 0) return;
  // r.x is the left edge relative to the pivot: with width 200 and r.x -100, a local x of 50 gives
  // 0.75.
  SetNormalizedValue((local->x - r.x) / r.width);
}

void Slider::OnPointerDown(const PointerEventData& data) {
  if (interactable) SetFromPointer(data.position);
}

void Slider::OnDrag(const PointerEventData& data) {
  if (interactable) SetFromPointer(data.position);
}

void Slider::UpdateVisuals() {
  const float t = normalizedValue();
  if (RectTransform* fill = fillRect.get()) fill->SetAnchorMax(Vector2(t, fill->anchorMax().y));
  if (RectTransform* handle = handleRect.get())
    handle->SetAnchors(Vector2(t, handle->anchorMin().y), Vector2(t, handle->anchorMax().y));
}

}  // namespace engine
