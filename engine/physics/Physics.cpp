/*
 * Forwards each call to the PhysicsWorld of the current engine's active scene, looked up anew
 * every time; without an engine or scene, raycasts return false and SyncTransforms does nothing.
 */
#include "engine/physics/Physics.h"

#include "engine/core/Engine.h"

namespace engine {

namespace {
PhysicsWorld* ActiveWorld() {
  Engine* world = Engine::TryCurrent();
  Scene* scene = world ? world->scenes().active() : nullptr;
  return scene ? &scene->System<PhysicsWorld>() : nullptr;
}
}  // namespace

bool Physics::Raycast(const Ray& ray, float maxDistance, int layerMask, RaycastHit& hit, bool hitTriggers) {
  PhysicsWorld* world = ActiveWorld();
  return world && world->Raycast(ray, maxDistance, layerMask, hit, hitTriggers);
}

// Triggers are always skipped here; the default infinite distance is cut to kMaxRayDistance by the
// world.
bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask) {
  return Raycast(ray, maxDistance, layerMask, hit, false);
}

void Physics::SyncTransforms() {
  if (PhysicsWorld* world = ActiveWorld()) world->SyncTransforms();
}

}  // namespace engine
