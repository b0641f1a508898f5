#pragma once
// Tweens of UI graphics and sliders. The component is the tween's target: destroying it (or its object)
// ends the tween silently, and DOKill(component) ends it. Timing as in Tween.h.
#include "engine/math/Math.h"
#include "engine/tween/Tween.h"

namespace engine {

class Graphic;
class Slider;

// The graphic's colour alpha only (its red, green and blue are left to others).
Tween& DOFade(Graphic& graphic, float alpha, float durationSeconds);
Tween& DOColor(Graphic& graphic, const Color& to, float durationSeconds);
// Sets the slider's value through SetValue at every step, so its range clamps each value and its
// listeners hear every change.
Tween& DOValue(Slider& slider, float to, float durationSeconds);

}  // namespace engine
