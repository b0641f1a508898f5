/*
 * Delays the flag change by handing a small coroutine to the owner.
 */
#include "game/helpers/BehaviourExtensions.h"

#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace Korvel::Helpers {

namespace {
// Parameters are taken by value, so the suspended coroutine keeps its own copies after the caller
// returns.
engine::Routine SetEnabledAfter(engine::Ref<engine::Component> target, bool value, float delay) {
  co_await engine::WaitForSecondsRealtime(delay);
  if (target) target->SetEnabled(value);
}
}  // namespace

void BehaviourExtensions::SetEnabledDelayed(engine::Component& c, bool value, engine::Component& owner, float delay) {
  owner.StartCoroutine(SetEnabledAfter(&c, value, delay));
}

}  // namespace Korvel::Helpers
