/*
 * Delays the kinematic switch by handing a small coroutine to the owner.
 */
#include "game/helpers/RigidbodyExtensions.h"

#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/physics/Rigidbody.h"

namespace Korvel::Helpers {

namespace {
engine::Routine SetKinematicAfter(engine::Ref<engine::Rigidbody> body, bool value, float delay) {
  co_await engine::WaitForSecondsRealtime(delay);
  // The Ref is tested after the wait, because the body can be destroyed while the routine is
  // suspended.
  if (body) body->SetKinematic(value);
}
}  // namespace

void RigidbodyExtensions::SetKinematic(engine::Rigidbody& c, bool value, engine::Component& owner, float delay) {
  owner.StartCoroutine(SetKinematicAfter(&c, value, delay));
}

}  // namespace Korvel::Helpers
