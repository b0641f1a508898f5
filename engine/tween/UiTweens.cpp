/*
 * Builds tweens that animate a graphic's colour or a slider's value, each from a getter and a
 * setter that Make wraps into the tween's closures. The tween goes to the runner of the
 * component's scene, which steps it.
 */
#include "engine/tween/UiTweens.h"

#include "engine/core/Scene.h"
#include "engine/tween/TweenBlend.h"
#include "engine/tween/TweenRunner.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Slider.h"

#include <memory>

namespace engine {

namespace {

// The tween checks that the component is alive before every call, so the raw pointer is never dangling.
template <class C, class T, class Get, class Set>
Tween& Make(C& component, T to, float durationSeconds, Get get, Set set) {
  auto from = std::make_shared<T>();
  C* target = &component;
  auto tween = std::make_unique<Tween>(
      durationSeconds, target, [from, target, get] { *from = get(*target); },
      [from, target, to, set](float e) { set(*target, detail::TweenBlend(*from, to, e)); });
  return TweenRunner::Of(component.scene()).Add(std::move(tween));
}

}  // namespace

Tween& DOFade(Graphic& graphic, float alpha, float durationSeconds) {
  return Make(
      graphic, alpha, durationSeconds, [](Graphic& g) { return g.color.a; }, [](Graphic& g, float a) { g.color.a = a; });
}

// Writes all four channels, so while a DOFade runs on the same graphic, the tween added later sets
// the alpha last in each frame.
Tween& DOColor(Graphic& graphic, const Color& to, float durationSeconds) {
  return Make(
      graphic, to, durationSeconds, [](Graphic& g) { return g.color; }, [](Graphic& g, const Color& c) { g.color = c; });
}

// The start is read once, so a value set from elsewhere meanwhile is overwritten at the next step.
Tween& DOValue(Slider& slider, float to, float durationSeconds) {
  return Make(
      slider, to, durationSeconds, [](Slider& s) { return s.value(); }, [](Slider& s, float v) { s.SetValue(v); });
}

}  // namespace engine
