/*
 * Builds tweens that blend a material's colour, or its alpha alone, from the value found at the
 * start to the one given. Each DO function hands a getter and a setter to Make, which wraps them
 * in the tween's two closures and adds the tween to the active scene's runner.
 */
#include "engine/tween/MaterialTweens.h"

#include "engine/tween/TweenBlend.h"
#include "engine/tween/TweenRunner.h"

#include <cassert>
#include <memory>

namespace engine {

namespace {

// The closures hold the material weakly; the tween checks the link before each call, so `lock` succeeds.
template <class T, class Get, class Set>
Tween& Make(const MaterialRef& material, T to, float durationSeconds, Get get, Set set) {
  assert(material && "Tweening a null material");
  auto from = std::make_shared<T>();
  std::weak_ptr<Material> weak = material;
  auto tween = std::make_unique<Tween>(
      durationSeconds, nullptr,
      [from, weak, get] {
        if (auto m = weak.lock()) *from = get(*m);
      },
      [from, weak, to, set](float e) {
        if (auto m = weak.lock()) set(*m, detail::TweenBlend(*from, to, e));
      });
  // The link ends the tween once the asset is gone; the target id is only an address to compare,
  // and lets DOKill find a tween built without a target object.
  return TweenRunner::Active().Add(std::move(tween)).SetLink(std::weak_ptr<const void>(material)).SetTarget(material.get());
}

}  // namespace

Tween& DOColor(const MaterialRef& material, const Color& to, float durationSeconds) {
  return Make(
      material, to, durationSeconds, [](Material& m) { return m.color; },
      [](Material& m, const Color& c) { m.color = c; });
}

// The name is copied into both closures, so the caller's string may go away once this returns.
Tween& DOColor(const MaterialRef& material, const std::string& property, const Color& to, float durationSeconds) {
  return Make(
      material, to, durationSeconds, [property](Material& m) { return m.GetColor(property); },
      [property](Material& m, const Color& c) { m.SetColor(property, c); });
}

Tween& DOFade(const MaterialRef& material, float alpha, float durationSeconds) {
  return Make(
      material, alpha, durationSeconds, [](Material& m) { return m.color.a; },
      [](Material& m, float a) { m.color.a = a; });
}

int DOKill(const Material& material, bool complete) { return TweenRunner::KillInActiveScene(&material, complete); }

}  // namespace engine
