#pragma once
// The aiming trigger in front of the character. Whichever track object's detection collider stays inside
// it becomes the punch target, and the shared aim point `Target` moves to that object's depth (z); when the
// collider leaves, the aim point goes back to its resting depth. Only colliders tagged "Detection" count.
// The punch cycle aims at the same `Target` object, so moving it here steers every following punch.
#include "engine/ComponentApi.h"


namespace engine {
class Collider;
}  // namespace engine

class PunchPositionController : public engine::Component {
 public:
  // The depth the aim point rests at while nothing is in reach.
  static constexpr float kRestDepth = 10.9f;
  static constexpr const char* kDetectionTag = "Detection";

  engine::Ref<engine::SceneObject> Target;       // the aim point, shared with the punch cycle
  engine::Ref<engine::SceneObject> PunchTarget;  // the track object aimed at; empty until the first detection

  // Each physics step while a detection collider is inside: aim at its depth, target its track object.
  void OnTriggerStay(engine::Collider& other) override;
  // The aim point rests again; the object that just left stays the punch target until another one aims.
  void OnTriggerExit(engine::Collider& other) override;
};
