#pragma once
// The physics pieces the track prefabs and the player's zones are built from: a kinematic body that
// follows its transform, and box colliders, solid or trigger.
#include "engine/ComponentApi.h"

namespace engine {
class BoxCollider;
class Rigidbody;
}  // namespace engine

// A body of the object's own, kinematic, so that its colliders meet the zones' triggers and the hand
// whatever those carry; `useGravity` matters once something hands it to physics (a limb, a falling body).
engine::Rigidbody& AddKinematicBody(engine::SceneObject& object, float mass = 1.f, bool useGravity = false);
// A box of `size` about `center`, in the object's own axes.
engine::BoxCollider& AddBox(engine::SceneObject& object, const engine::Vector3& center, const engine::Vector3& size,
                            bool isTrigger);
engine::BoxCollider& AddTriggerBox(engine::SceneObject& object, const engine::Vector3& center,
                                   const engine::Vector3& size);
