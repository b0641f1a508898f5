#pragma once
// Scene queries acting on the active scene's PhysicsWorld (whose own settings, such as gravity, are its own).
// Includes every physics header, so game code needs only this one.
#include "engine/math/Math.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

#include <limits>

namespace engine {

struct RaycastHit {
  Collider* collider = nullptr;  // valid within the call that got the hit
  Vector3 point{0, 0, 0};        // world space
  Vector3 normal{0, 0, 0};       // unit, world space, facing the ray
  float distance = 0;            // from the ray's origin

  Rigidbody* rigidbody() const { return collider ? collider->attachedRigidbody() : nullptr; }
  Transform* transform() const { return collider ? &collider->transform() : nullptr; }
};

class Physics {
 public:
  // Every layer but "Ignore Raycast".
  static constexpr int kDefaultRaycastLayers = ~LayerMask::Bit(2);
  static constexpr int kAllLayers = ~0;
  // Rays longer than this are cut to it (single-precision physics loses accuracy far away).
  static constexpr float kMaxRayDistance = 100000.f;

  // The closest collider hit along `ray` within maxDistance whose object's layer is in layerMask; triggers
  // only when hitTriggers. Moves made by code since the last step are seen. False without a scene or hit.
  static bool Raycast(const Ray& ray, float maxDistance, int layerMask, RaycastHit& hit, bool hitTriggers = false);
  static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = std::numeric_limits<float>::infinity(),
                      int layerMask = kDefaultRaycastLayers);
  // Pushes transform changes into the active scene's physics now (steps and raycasts do it themselves).
  static void SyncTransforms();
};

}  // namespace engine
