/*
 * Delays the change by handing a small coroutine to the owner component, which runs it.
 */
#include "game/helpers/SceneObjectExtensions.h"

#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace Korvel::Helpers {

namespace {
// Holds the target as a Ref because the object may be destroyed during the wait.
engine::Routine SetActiveAfter(engine::Ref<engine::SceneObject> target, bool value, float delay) {
  co_await engine::WaitForSecondsRealtime(delay);
  if (target) target->SetActive(value);
}
}  // namespace

void SceneObjectExtensions::SetActive(engine::SceneObject& c, bool value, engine::Component& owner, float delay) {
  owner.StartCoroutine(SetActiveAfter(&c, value, delay));
}

}  // namespace Korvel::Helpers
