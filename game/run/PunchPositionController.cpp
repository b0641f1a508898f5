/*
 * Turns trigger contacts into aim: a collider that stays lends its z to the aim point and its
 * parent to the punch target, and one that leaves sends the depth back to rest.
 */
#include "game/run/PunchPositionController.h"

#include "engine/physics/Collider.h"

using namespace engine;

namespace {

// The track object a detection collider belongs to: its parent.
SceneObject* TrackObjectOf(const Collider& detection) {
  Transform* parent = detection.transform().parent();
  return parent ? &parent->gameObject() : nullptr;
}

}  // namespace

void PunchPositionController::OnTriggerStay(Collider& other) {
  if (!other.CompareTag(kDetectionTag)) return;
  if (SceneObject* aim = Target.get()) {
    const Vector3 p = aim->transform().position();
    aim->transform().SetPosition({p.x, p.y, other.transform().position().z});
  }
  PunchTarget = TrackObjectOf(other);
}

void PunchPositionController::OnTriggerExit(Collider& other) {
  if (!other.CompareTag(kDetectionTag)) return;
  if (SceneObject* aim = Target.get()) {
    const Vector3 p = aim->transform().position();
    // If another detection collider is still inside, its next stay call moves the depth off 10.9
    // again.
    aim->transform().SetPosition({p.x, p.y, kRestDepth});
  }
  PunchTarget = TrackObjectOf(other);
}
