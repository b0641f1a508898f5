#pragma once
// Scales a canvas with the screen: the scale factor blends, on a logarithmic scale, the width ratio
// (screen width / reference width) and the height ratio by matchWidthOrHeight (0 = width only,
// 1 = height only), so a layout made for the reference resolution fills other screens.
// The factor is computed from the current screen size whenever it is read, and changing the reference
// or the match lays the canvas out again at once.
#include "engine/core/Component.h"
#include "engine/math/Math.h"

namespace engine {

class CanvasScaler final : public Component {
 public:
  Vector2 referenceResolution() const { return referenceResolution_; }
  void SetReferenceResolution(Vector2 resolution);
  float matchWidthOrHeight() const { return matchWidthOrHeight_; }
  void SetMatchWidthOrHeight(float match);  // clamped to [0, 1]

  // The factor for the current screen. A non-positive reference or screen dimension gives 1 rather
  // than an infinite or zero scale that would collapse the whole interface.
  float scaleFactor() const;
  static float ScaleFactorFor(Vector2 screenSize, Vector2 referenceResolution, float matchWidthOrHeight);

 private:
  void Relayout();

  Vector2 referenceResolution_{800, 600};
  float matchWidthOrHeight_ = 0;
  // The last factor and what it was computed from: every rectangle on the canvas asks for it, and the two
  // logarithms and the power cost more than the rest of a layout step.
  mutable Vector2 factorScreen_{-1, -1};
  mutable Vector2 factorReference_{0, 0};
  mutable float factorMatch_ = -1;
  mutable float factor_ = 1;
};

}  // namespace engine
