#pragma once
// Raycasts against the world's colliders: the stepped world's solids, and, when asked, the triggers' own
// objects in the ray world (made when a ray first asks, placed where their triggers stand). Internal to
// engine/physics.
#include "engine/physics/BulletBodies.h"

namespace engine {
struct RaycastHit;
}

namespace engine::detail {

// The closest hit within `length` along the ray on colliders whose object's layer is in layerMask, the
// triggers too when hitTriggers. The caller brings poses up to date first.
bool CastRay(BulletBodies& bodies, const Ray& ray, float length, int layerMask, bool hitTriggers, RaycastHit& hit);

}  // namespace engine::detail
