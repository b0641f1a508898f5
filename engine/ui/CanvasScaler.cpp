#include "engine/ui/CanvasScaler.h"

#include "engine/core/Application.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"

#include <cmath>

namespace engine {

void CanvasScaler::SetReferenceResolution(Vector2 resolution) {
  referenceResolution_ = resolution;
  Relayout();
}

void CanvasScaler::SetMatchWidthOrHeight(float match) {
  matchWidthOrHeight_ = Mathf::Clamp01(match);
  Relayout();
}

float CanvasScaler::ScaleFactorFor(Vector2 screen, Vector2 reference, float match) {
  if (!(screen.x > 0 && screen.y > 0 && reference.x > 0 && reference.y > 0)) return 1.f;
  // Blending the logarithms keeps the factor symmetric: a screen twice as wide and half as tall as the
  // reference gets 1 at match 0.5, where a linear blend would give 1.25.
  const float logWidth = std::log2(screen.x / reference.x);
  const float logHeight = std::log2(screen.y / reference.y);
  return std::exp2(Mathf::LerpUnclamped(logWidth, logHeight, Mathf::Clamp01(match)));
}

float CanvasScaler::scaleFactor() const {
  const Vector2 screen(static_cast<float>(Screen::width()), static_cast<float>(Screen::height()));
  if (screen != factorScreen_ || referenceResolution_ != factorReference_ || matchWidthOrHeight_ != factorMatch_) {
    factor_ = ScaleFactorFor(screen, referenceResolution_, matchWidthOrHeight_);
    factorScreen_ = screen;
    factorReference_ = referenceResolution_;
    factorMatch_ = matchWidthOrHeight_;
  }
  return factor_;
}

void CanvasScaler::Relayout() {
  if (Canvas* canvas = GetComponent<Canvas>()) canvas->Refresh();
}

}  // namespace engine
