#include "engine/tween/TweenRunner.h"

#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/Engine.h"

#include <algorithm>
#include <cassert>

namespace engine {

TweenRunner::~TweenRunner() = default;  // tweens die with the scene, silently

TweenRunner& TweenRunner::Of(Scene& scene) { return scene.System<TweenRunner>(); }

TweenRunner& TweenRunner::Active() {
  Scene* scene = Engine::Current().scenes().active();
  assert(scene && "Tweens need a loaded scene");
  return scene->System<TweenRunner>();
}

int TweenRunner::KillInActiveScene(const void* target, bool complete) {
  Scene* scene = Engine::Current().scenes().active();
  TweenRunner* runner = scene ? scene->FindSystem<TweenRunner>() : nullptr;
  return runner ? runner->Kill(target, complete) : 0;
}

Tween& TweenRunner::Add(std::unique_ptr<Tween> tween) {
  Tween& ref = *tween;
  (stepping_ ? added_ : tweens_).push_back(std::move(tween));
  return ref;
}

int TweenRunner::Kill(const void* target, bool complete) {
  int count = 0;
  // By index: a completion callback may add tweens to either list.
  for (auto* list : {&tweens_, &added_})
    for (size_t i = 0, n = list->size(); i < n; ++i) {
      Tween& t = *(*list)[i];
      if (target && t.IsActive() && t.targetId() == target) {
        t.Kill(complete);
        ++count;
      }
    }
  return count;
}

void TweenRunner::KillAll(bool complete) {
  for (auto* list : {&tweens_, &added_})
    for (size_t i = 0, n = list->size(); i < n; ++i) (*list)[i]->Kill(complete);
}

int TweenRunner::activeCount() const {
  int n = 0;
  for (auto* list : {&tweens_, &added_})
    for (const auto& t : *list) n += t->IsActive();
  return n;
}

void TweenRunner::OnTweenStep(float /*deltaTime*/) {
  // Progress comes from the clock positions, like timed waits, so a tween and a wait of the same length
  // end in the same frame and summed frame times do not drift.
  const Clock& clock = Time::clock();
  stepping_ = true;
  for (size_t i = 0, n = tweens_.size(); i < n; ++i) tweens_[i]->Step(clock.time, clock.unscaledTime);
  stepping_ = false;
  Sweep();
  for (auto& t : added_) tweens_.push_back(std::move(t));
  added_.clear();
}

void TweenRunner::Sweep() {
  std::erase_if(tweens_, [](const std::unique_ptr<Tween>& t) { return !t->IsActive(); });
}

}  // namespace engine
