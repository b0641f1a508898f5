#pragma once
// A horizontal slider: a value in [minValue, maxValue]. onValueChanged runs with the new value every time
// the value changes, whether a drag or code changed it, and only then: setting the value it already holds
// (after clamping) runs nothing.
// Pressing or dragging on an interactable slider sets the value from the pointer's place along the
// slider's own rectangle (left edge = minValue, right edge = maxValue).
// Changing the range clamps the value again, which notifies like any other change, so
// set the range before the value.
// The optional fill and handle rectangles are moved to show the value: the fill's right anchor and the
// handle's anchors sit at the normalized value.
#include "engine/core/Ref.h"
#include "engine/ui/PointerHandler.h"
#include "engine/ui/UIEvent.h"

namespace engine {

class RectTransform;

class Slider final : public PointerHandler {
 public:
  bool interactable = true;
  UIEvent<float> onValueChanged;
  Ref<RectTransform> fillRect;
  Ref<RectTransform> handleRect;

  void Awake() override;

  float minValue() const { return minValue_; }
  float maxValue() const { return maxValue_; }
  void SetMinValue(float v);
  void SetMaxValue(float v);

  float value() const { return value_; }
  // Clamps; notifies when the stored value changes.
  void SetValue(float v);
  // The same without running the listeners (for restoring a value without its side effects).
  void SetValueWithoutNotify(float v);
  // (value - min) / (max - min); 0 for an empty range.
  float normalizedValue() const;
  void SetNormalizedValue(float t);

  void OnPointerDown(const PointerEventData& data) override;
  void OnDrag(const PointerEventData& data) override;

 private:
  float ClampValue(float v) const;
  void Set(float v, bool notify);
  void SetFromPointer(Vector2 screenPoint);
  void UpdateVisuals();

  float minValue_ = 0;
  float maxValue_ = 1;
  float value_ = 0;
};

}  // namespace engine
