/*
 * Finds the animator, by reference or by searching upward, and hands it to Drive with scaled time
 * in each late update.
 */
#include "engine/anim/PoseDriver.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"

namespace engine {

Animator* PoseDriver::ResolveAnimator() const {
  if (Animator* a = animator.get()) return a;
  return GetComponentInParent<Animator>();
}

void PoseDriver::LateUpdate() {
  Animator* a = ResolveAnimator();
  if (!a || !a->isActiveAndEnabled()) return;
  // A negative speed counts as 0, and Drive still runs.
  const float speed = a->speed > 0.f ? a->speed : 0.f;
  Drive(*a, Time::deltaTime() * speed);
}

}  // namespace engine
