/*
 * Passes a component's requests on to its object, the scene and the current engine's routine
 * runner, so these calls need object_ to be set. Invoke builds on StartCoroutine and shares its
 * rule that the component must be live.
 */
#include "engine/core/Component.h"

#include "engine/core/RoutineRunner.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Engine.h"

#include <cassert>

namespace engine {

Scene& Component::scene() const { return object_->scene(); }
const std::string& Component::name() const { return object_->name(); }


void Component::SetEnabled(bool value) {
  if (enabled_ == value || isTransform_) return;
  enabled_ = value;
  // The flag is already stored here; the scene is told only when the effective state can change
  // now. Under an inactive object, for example, the new value just waits.
  if (destroyed_ || !awoken_ || !object_->activeInHierarchy() || object_->scene().isBuilding()) return;
  if (value) {
    object_->scene().EnableComponent(*this);
  } else {
    object_->scene().DisableComponent(*this);
  }
}

void Component::SkipUpdates(bool skip) { object_->scene().SkipUpdates(*this, skip); }

bool Component::CompareTag(const std::string& tag) const { return object_->CompareTag(tag); }

RoutineHandle Component::StartCoroutine(Routine routine) {
  assert(live_ && "StartCoroutine on a component that is inactive or disabled");
  // The assert is gone in NDEBUG builds, where the caller gets an empty handle instead.
  if (!live_) return {};
  return Engine::Current().routines().Start(*this, std::move(routine));
}

void Component::StopCoroutine(RoutineHandle handle) { Engine::Current().routines().Stop(handle); }

void Component::StopAllCoroutines() { Engine::Current().routines().StopAll(*this); }

namespace {
// Both parameters are taken by value, so they are kept in the coroutine frame and the action
// outlives the caller's scope during the wait.
Routine InvokeAfter(std::function<void()> action, float delaySeconds) {
  co_await WaitForSeconds(delaySeconds);
  action();
}
}  // namespace

RoutineHandle Component::Invoke(std::function<void()> action, float delaySeconds) {
  return StartCoroutine(InvokeAfter(std::move(action), delaySeconds));
}

}  // namespace engine
