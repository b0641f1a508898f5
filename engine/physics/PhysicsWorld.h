#pragma once
// The physics of one scene: a SceneSystem (scene.System<PhysicsWorld>()) over its own Bullet world, built
// fresh with the scene and destroyed with it. Bullet stays behind this interface.
//
// One physics step, OnPhysicsStep(fixedDeltaTime), runs after every FixedUpdate of that step:
//  1. kinematic bodies, static colliders and triggers take their poses from their transforms; shapes,
//     attachments and kinematic/dynamic switches are brought up to date; pending forces are applied;
//  2. the simulation advances by exactly fixedDeltaTime;
//  3. dynamic bodies write their poses back to their transforms (those below y = -50 leave the world);
//  4. trigger pairs are gathered and their callbacks dispatched: every Exit, then every Enter, then every
//     Stay, each group in the order the pairs' colliders registered. Whether a pair touches is decided at
//     the poses of step 1 (the ones the simulation collides), by exact tests of the shapes, apart from the
//     simulation: triggers are not Bullet objects of the stepped world.
//
// A trigger pair is two enabled colliders on active objects, at least one a trigger, at least one
// belonging to a rigid body, not both to the same one; kinematic and static sides count. Enter comes on
// the first step they overlap, Stay on each later one, Exit on the first step they no longer do. Each side
// is told on the components of its collider's object and, when different, of its rigid body's object,
// with the other side's collider as the argument. A collider that is disabled, deactivated or destroyed
// leaves its pairs without an Exit (enabling it again starts fresh, with an Enter). Callbacks may destroy,
// disable or move anything: the dispatch works on a snapshot and skips pairs that ended meanwhile.
//
// Steps are deterministic: the same scene built the same way, with the same inputs, gives the same poses.
#include "engine/core/Math.h"
#include "engine/core/SceneSystem.h"

#include <cstddef>
#include <memory>

namespace engine {

class Collider;
class Rigidbody;
struct RaycastHit;

class PhysicsWorld final : public SceneSystem {
 public:
  // Dynamic bodies below this height leave the simulation: far-away bodies slow the broadphase for all.
  static constexpr float kKillDepth = -50.f;

  explicit PhysicsWorld(Scene& scene);
  ~PhysicsWorld() override;

  void OnPhysicsStep(float fixedDeltaTime) override;

  // Brings poses, shapes and attachments up to date with the transforms now (steps and queries do this).
  void SyncTransforms();
  // The closest hit along the ray within maxDistance, on colliders whose object's layer is in layerMask.
  // Triggers are skipped unless hitTriggers. False (hit untouched) when nothing is hit.
  bool Raycast(const Ray& ray, float maxDistance, int layerMask, RaycastHit& hit, bool hitTriggers = false);

  // Counts for tests and diagnostics.
  size_t colliderCount() const;
  size_t simulatedBodyCount() const;
  bool IsSimulated(const Rigidbody& body) const;
  // The body's velocities in the simulation now; false when it is not in it.
  bool ReadVelocities(const Rigidbody& body, Vector3& linear, Vector3& angular) const;

 private:
  friend class Collider;
  friend class Rigidbody;
  void Add(Collider& collider);
  void Remove(Collider& collider);
  void Add(Rigidbody& body);
  void Remove(Rigidbody& body);
  // The body's kinematic flag, mass or velocities were set: its next sync looks at more than its pose.
  void Touch(Rigidbody& body);

  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
