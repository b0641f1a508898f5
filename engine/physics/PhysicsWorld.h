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
//     simulation: triggers are not Bullet objects of the stepped world. A Stay is told only where some
//     component may hear it; pairs that nobody on either side hears are not searched.
//
// A trigger pair is two enabled colliders on active objects, at least one a trigger, at least one
// belonging to a rigid body, not both to the same one; kinematic and static sides count. Enter comes on
// the first step they overlap, Stay on each later one, Exit on the first step they no longer do. Each side
// is told on the components of its collider's object and, when different, of its rigid body's object,
// with the other side's collider as the argument. A collider that is disabled, deactivated or destroyed
// leaves its pairs without an Exit (enabling it again starts fresh, with an Enter). Callbacks may destroy,
// disable or move anything: the dispatch works on a snapshot and skips pairs that ended meanwhile.
//
// The concerns live in files of their own beside this one: BulletBodies (Bullet's side), TransformSync
// (transforms in), TriggerSearch and TriggerListeners (which pairs touch, who hears them), TriggerDispatch
// (the callbacks) and RayQueries.
//
// Steps are deterministic: the same scene built the same way, with the same inputs, gives the same poses.
#include "engine/math/Math.h"
#include "engine/core/SceneSystem.h"

#include <cstddef>
#include <memory>

namespace engine {

class Collider;
class Rigidbody;
struct RaycastHit;

namespace detail {
struct BodyState;
struct ColliderLink;
}  // namespace detail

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

  // The acceleration of every dynamic body with useGravity, read at each step.
  const Vector3& gravity() const { return gravity_; }
  void SetGravity(const Vector3& gravity) { gravity_ = gravity; }

  // Counts for tests and diagnostics.
  size_t colliderCount() const;
  size_t simulatedBodyCount() const;
  // Trigger pairs touching after the last step that someone hears, and how many pairs that step's search
  // tested exactly: what the trigger work of a step costs.
  size_t touchingTriggerPairCount() const;
  size_t testedTriggerPairCount() const;

  // Registration, for Rigidbody and Collider alone (their OnEnable and OnDisable): the world keeps the
  // component's record (the Rigidbody's state, the Collider's link) and clears its link when it goes first.
  void Add(Rigidbody& body, detail::BodyState& state);
  void Remove(detail::BodyState& state);
  // The body's kinematic flag, mass or velocities were set: its next sync looks at more than its pose.
  void Touch(detail::BodyState& state);
  // False while the body is out of the simulation (fallen below the kill depth) or not registered.
  bool IsSimulated(const detail::BodyState& state) const;
  // The body's velocities in the simulation now; false when it is not in it.
  bool ReadVelocities(const detail::BodyState& state, Vector3& linear, Vector3& angular) const;
  void Add(Collider& collider, detail::ColliderLink& link);
  void Remove(detail::ColliderLink& link);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  Vector3 gravity_{0.f, -9.81f, 0.f};
};

}  // namespace engine
