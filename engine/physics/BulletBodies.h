#pragma once
// Bullet's representation of the world's colliders and bodies: the stepped world with its solids (a rigid
// body is one btRigidBody with a compound of its solid colliders, a static collider one static object), the
// ray world that holds triggers' objects only once a ray asks for triggers, and the per-step work on them
// (forces in, poses out, the kill depth). Internal to engine/physics.
#include "engine/physics/PhysicsBroadphase.h"
#include "engine/physics/WorldRecords.h"

#include <functional>
#include <utility>
#include <vector>

namespace engine::detail {

// Rejects every pair: the ray world only answers rays.
struct NoPairs final : btOverlapFilterCallback {
  bool needBroadphaseCollision(btBroadphaseProxy*, btBroadphaseProxy*) const override { return false; }
};

// The simulated world, with a hook right after its collision detection: the broadphase then holds the boxes
// of the poses the step starts from, which is where triggers look for the solids they touch.
class SteppedWorld final : public btDiscreteDynamicsWorld {
 public:
  using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
  std::function<void()> afterCollisionDetection;

  void performDiscreteCollisionDetection() override {
    btDiscreteDynamicsWorld::performDiscreteCollisionDetection();
    if (afterCollisionDetection) afterCollisionDetection();
  }

  // How many kinematic saves since the world was built took a turn worked out before (for tests).
  size_t knownTurns() const { return knownTurns_; }

 protected:
  // Each kinematic body's velocities from its last move, as Bullet's own. The turn part (from two rotation
  // matrices, through a quaternion) is most of the cost, and a dense track moves thousands of bodies that
  // never turn: the turns between the same two rotations over the same step are remembered.
  void saveKinematicState(btScalar timeStep) override;

 private:
  struct Turn {
    btMatrix3x3 rotation;  // both the pose before and after: only bodies that did not turn look here
    btScalar timeStep = 0;
    btVector3 angularVelocity{0, 0, 0};
  };
  static constexpr size_t kTurns = 8;
  Turn turns_[kTurns];
  size_t turnCount_ = 0;
  size_t nextTurn_ = 0;
  size_t knownTurns_ = 0;
};

btDefaultCollisionConstructionInfo SmallPools();

class BulletBodies {
 public:
  // Dynamic bodies below this height leave the simulation: far-away bodies slow the broadphase for all.
  static constexpr float kKillDepth = -50.f;

  explicit BulletBodies(Registry& registry);
  ~BulletBodies();
  BulletBodies(const BulletBodies&) = delete;
  BulletBodies& operator=(const BulletBodies&) = delete;

  // A collider takes its representation for `role` (its shape built already), or leaves it.
  void Attach(ColliderEntry& e, Role role, BodyEntry* body);
  void Detach(ColliderEntry& e);
  // Builds or rebuilds a body's Bullet side from its Rigidbody's record and its parts, and adds it back.
  void Build(BodyEntry& b);
  void TakeOutOfWorld(BodyEntry& b);
  // A body part's pose in its body's frame, from the two transforms now.
  btTransform PartLocal(const BodyEntry& b, const ColliderEntry& e) const;
  static std::unique_ptr<btCollisionShape> BuildShape(const ColliderShape& s);

  // Right before the step: gravity and the pushes pending on every dynamic body.
  void ApplyForces(const Vector3& gravity);
  void Step(float fixedDeltaTime) { world_.stepSimulation(fixedDeltaTime, 1, fixedDeltaTime); }
  // Dynamic bodies' poses to their transforms, parents first; those below the kill depth leave.
  void WriteBack();

  // The triggers' ray objects, made for triggers that have none and placed where their triggers stand.
  void PlaceRayObjects();
  void UpdateAabbs() { world_.updateAabbs(); }

  SteppedWorld& world() { return world_; }
  btCollisionWorld& rayWorld() { return triggerWorld_; }
  btBroadphaseInterface& broadphase() { return broadphase_; }

 private:
  // What the body was last built as, and the transform version it was built at.
  void NoteBuilt(BodyEntry& b, bool kinematic, float mass);
  btCollisionWorld& WorldOf(const ColliderEntry& e);
  static void MakeOwnObject(ColliderEntry& e);

  Registry& reg_;
  // Declared in construction order; the worlds go first on destruction.
  btDefaultCollisionConfiguration config_{SmallPools()};
  btCollisionDispatcher dispatcher_{&config_};
  PhysicsBroadphase broadphase_;
  btSequentialImpulseConstraintSolver solver_;
  SteppedWorld world_{&dispatcher_, &broadphase_, &solver_, &config_};
  // Triggers live apart from the simulation: Bullet would re-insert each moving one in its tree every step
  // and keep its pairs in a hash, all to answer a yes or no that the trigger search gives for a fraction of
  // the cost. Their own world serves rays only, and brings its boxes up to date when a ray asks.
  btCollisionDispatcher triggerDispatcher_{&config_};
  btDbvtBroadphase triggerBroadphase_;
  btCollisionWorld triggerWorld_{&triggerDispatcher_, &triggerBroadphase_, &config_};
  NoPairs noPairs_;
  bool triggersPending_ = false;  // triggers not yet in the ray world
  std::vector<std::pair<int, BodyEntry*>> writeOrder_;
};

}  // namespace engine::detail
