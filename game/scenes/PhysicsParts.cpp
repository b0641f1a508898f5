/*
 * Attaches bodies and boxes to an object the caller already made, returning each component by
 * reference so the caller can adjust it further.
 */
#include "game/scenes/PhysicsParts.h"

#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"

using namespace engine;

Rigidbody& AddKinematicBody(SceneObject& object, float mass, bool useGravity) {
  Rigidbody& body = object.AddComponent<Rigidbody>();
  // Like gravity, mass does not affect the body's own motion while it is kinematic; it counts once
  // the body turns dynamic.
  body.SetMass(mass);
  body.SetKinematic(true);
  body.SetUseGravity(useGravity);
  return body;
}

BoxCollider& AddBox(SceneObject& object, const Vector3& center, const Vector3& size, bool isTrigger) {
  BoxCollider& box = object.AddComponent<BoxCollider>();
  box.center = center;
  box.size = size;
  box.isTrigger = isTrigger;
  return box;
}

BoxCollider& AddTriggerBox(SceneObject& object, const Vector3& center, const Vector3& size) {
  return AddBox(object, center, size, true);
}
