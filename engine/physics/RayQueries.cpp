/*
 * Turns a ray into a segment, lets Bullet report candidates to a callback that filters them by
 * layer, then converts the surviving one into the engine's hit. The stepped world is tested first,
 * the ray world only on request. On a miss the caller's hit is left untouched.
 */
#include "engine/physics/RayQueries.h"

#include "engine/core/SceneObject.h"
#include "engine/physics/Physics.h"

namespace engine::detail {

namespace {

struct ClosestHit final : btCollisionWorld::ClosestRayResultCallback {
  int layerMask;
  const ColliderEntry* hitEntry = nullptr;

  ClosestHit(const btVector3& from, const btVector3& to, int mask) : ClosestRayResultCallback(from, to), layerMask(mask) {}

  btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override {
    // For a compound, Bullet reports the child index as the triangle index.
    const int child = result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : -1;
    const ColliderEntry* e = EntryOf(result.m_collisionObject, child);
    // Returning the unchanged fraction leaves the ray unclipped, so a collider on an excluded
    // layer does not hide one behind it.
    if (!e || !LayerMask(layerMask).Contains(e->collider->gameObject().layer())) return m_closestHitFraction;
    hitEntry = e;
    return ClosestRayResultCallback::addSingleResult(result, normalInWorldSpace);
  }
};

}  // namespace

bool CastRay(BulletBodies& bodies, const Ray& ray, float length, int layerMask, bool hitTriggers, RaycastHit& hit) {
  const btVector3 start = ToBt(ray.origin);
  const btVector3 end = ToBt(ray.origin + ray.direction * length);
  ClosestHit callback(start, end, layerMask);
  bodies.world().rayTest(start, end, callback);
  if (hitTriggers) {
    // The same callback keeps the nearest hit of either world.
    bodies.PlaceRayObjects();
    bodies.rayWorld().rayTest(start, end, callback);
  }
  if (!callback.hasHit() || !callback.hitEntry) return false;
  hit.collider = callback.hitEntry->collider;
  hit.point = FromBt(callback.m_hitPointWorld);
  hit.normal = glm::normalize(FromBt(callback.m_hitNormalWorld));
  // The fraction runs from 0 to 1 along the segment: 0.25 of a length of 20 gives 5, a world
  // distance only if direction has unit length.
  hit.distance = callback.m_closestHitFraction * length;
  return true;
}

}  // namespace engine::detail
