#include "engine/physics/PhysicsWorld.h"

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Physics.h"
#include "engine/physics/ShapeOverlap.h"
#include "engine/physics/SweepAndPrune.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cassert>
#include <functional>
#include <unordered_map>
#include <utility>
#include <vector>

namespace engine {

namespace detail {

// How a collider is represented in Bullet.
enum class Role : uint8_t {
  None,      // not placed yet (or being moved between representations)
  Trigger,   // its own collision object without contact response, placed from its transform
  Static,    // its own static collision object, placed from its transform
  BodyPart,  // a child shape of its rigid body's compound
};

struct BodyEntry;

struct ColliderEntry {
  Collider* collider = nullptr;
  const Transform* transform = nullptr;  // the collider's, cached: it lives as long as the component
  uint64_t id = 0;  // registration serial: orders pairs and dispatch; a re-enabled collider gets a new one
  Role role = Role::None;
  BodyEntry* body = nullptr;  // the rigid body it belongs to (any role), null when static
  ColliderShape shape{};
  std::unique_ptr<btCollisionShape> btShape;
  std::unique_ptr<btCollisionObject> object;  // Trigger and Static
  btTransform partLocal = btTransform::getIdentity();  // BodyPart: its pose in the body's frame
  uintptr_t chain = 0;       // signature of the ancestry `body` was resolved for
  uint64_t epoch = 0;        // body registry epoch `body` was resolved in
  uint64_t poseVersion = 0;  // transform version last placed (own objects)
  size_t slot = 0;           // its ColliderSlot
  PlacedShape placedShape{};  // where this step's trigger tests placed it
  // Triggers and static colliders: where the collider stands. A static collider's own object mirrors it; a
  // trigger gets an object only when a ray first asks for triggers.
  btTransform pose = btTransform::getIdentity();
  uint64_t placedAt = 0;      // the trigger search that placed it
  // Set when no component of its object (nor of its body's) has an OnTriggerStay: the component lists'
  // versions it was found with, while they hold.
  bool stayDeaf = false;
  uint64_t stayDeafOwnVersion = 0;
  const SceneObject* stayDeafBodyObject = nullptr;
  uint64_t stayDeafBodyVersion = 0;
  bool placed = false;
  bool dead = false;
};

struct BodyEntry {
  Rigidbody* rb = nullptr;
  Transform* transform = nullptr;  // the body's, cached
  std::unique_ptr<btRigidBody> body;
  std::unique_ptr<btCompoundShape> compound;
  std::vector<ColliderEntry*> parts;    // BodyPart members, in registration order
  std::vector<ColliderEntry*> members;  // every collider whose `body` is this one
  bool partsDirty = true;
  bool built = false;
  bool builtKinematic = false;
  float builtMass = 0;
  bool inWorld = false;
  bool fellOut = false;
  size_t slot = 0;  // its BodySlot, which holds the pose version
  bool dead = false;
};

// What a step reads of every collider and body, packed in registration order so the sync walks one array
// instead of chasing each one's scattered objects. At 10,000 bodies the step is bound by memory, not work.
//
// A collider's slot caches what its last full check saw. While its transform's version and the body
// registry's epoch are unchanged, its ancestry, its body and its scale are too (a reparent or a rescale
// anywhere above bumps the version), so only the designer fields need a look.
//
// A moved collider whose ancestry, scale and fields are unchanged needs only its own object (trigger or
// static) placed again; a body part needs nothing (its body follows the transform).
struct ColliderSlot {
  const Collider* collider = nullptr;
  const Transform* transform = nullptr;
  ColliderEntry* entry = nullptr;
  btCollisionObject* object = nullptr;  // a static collider's own object, which mirrors its pose
  bool ownPose = false;                 // a trigger or static collider, placed from its own transform
  // The BodySlot of the body it is a part of when it sits on the body's own transform, else -1: such a
  // collider moves its body while its transform is in cache, and the body pass skips reading it again.
  int64_t ownBody = -1;
  uint64_t version = 0;  // transform version at the last check
  uint64_t epoch = 0;    // body registry epoch at the last full check
  uintptr_t chain = 0;   // ancestry signature at the last full check
  ColliderShape shape{};  // as built
  Vector3 scale{1, 1, 1};  // lossy scale at the last check
  bool isTrigger = false;
  bool valid = false;  // cleared whenever the collider's representation changes
};

// A body's slot: while `simple`, nothing but its transform can have changed since its last full check
// (the Rigidbody's setters and every change to its parts clear it), so a step only follows the transform.
struct BodySlot {
  btRigidBody* body = nullptr;
  const Transform* transform = nullptr;
  BodyEntry* entry = nullptr;
  uint64_t poseVersion = 0;  // transform version last synced or written back
  uint64_t syncedAt = 0;     // the sync that already followed its transform (through a collider)
  bool kinematic = false;    // as built
  bool simple = false;
};

}  // namespace detail

using detail::BodyEntry;
using detail::BodySlot;
using detail::ColliderEntry;
using detail::ColliderSlot;
using detail::ColliderShape;
using detail::Role;

namespace {

constexpr int kTagCollider = 1;  // a static collider's or a trigger's own object
constexpr int kTagBody = 2;
// Every object is in every group: the overlap filter below decides alone which pairs exist.
constexpr int kGroup = btBroadphaseProxy::AllFilter;
constexpr int kMask = btBroadphaseProxy::AllFilter;
constexpr float kMinExtent = 1e-4f;

btVector3 ToBt(const Vector3& v) { return {v.x, v.y, v.z}; }
btQuaternion ToBt(const Quaternion& q) { return {q.x, q.y, q.z, q.w}; }
Vector3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
Quaternion FromBt(const btQuaternion& q) { return Quaternion(q.w(), q.x(), q.y(), q.z()); }

btTransform Pose(const Vector3& position, const Quaternion& rotation) {
  return btTransform(ToBt(rotation), ToBt(position));
}

// World position and rotation; a root's are its local ones, which spares building its whole matrix (with
// scale) that the physics never needs.
void WorldPose(const Transform& t, Vector3& position, Quaternion& rotation) {
  if (!t.parent()) {
    position = t.localPosition();
    rotation = t.localRotation();
    return;
  }
  position = t.position();
  rotation = t.rotation();
}

btTransform ObjectPose(const Transform& t) {
  Vector3 position;
  Quaternion rotation;
  WorldPose(t, position, rotation);
  return Pose(position, rotation);
}

btTransform ColliderPose(const Transform& t, const Vector3& offset) {
  Vector3 position;
  Quaternion rotation;
  WorldPose(t, position, rotation);
  return Pose(position + rotation * offset, rotation);
}

btTransform ColliderPose(const ColliderEntry& e) { return ColliderPose(*e.transform, e.shape.offset); }

std::unique_ptr<btCollisionShape> BuildShape(const ColliderShape& s) {
  switch (s.kind) {
    case ColliderShape::Kind::Box:
      return std::make_unique<btBoxShape>(ToBt(glm::max(s.halfExtents, Vector3(kMinExtent))));
    case ColliderShape::Kind::Sphere:
      return std::make_unique<btSphereShape>(std::max(s.radius, kMinExtent));
    case ColliderShape::Kind::Capsule: {
      const float r = std::max(s.radius, kMinExtent);
      const float cylinder = std::max(0.f, 2.f * (s.halfHeight - r));  // Bullet's height excludes the caps
      if (s.axis == 0) return std::make_unique<btCapsuleShapeX>(r, cylinder);
      if (s.axis == 2) return std::make_unique<btCapsuleShapeZ>(r, cylinder);
      return std::make_unique<btCapsuleShape>(r, cylinder);
    }
  }
  return nullptr;
}

// Changes whenever the chain of ancestors changes (a reparent anywhere above the collider).
uintptr_t ChainOf(const Transform& t) {
  uintptr_t h = 0;
  for (const Transform* p = t.parent(); p; p = p->parent())
    h = (h * 1000003u) ^ reinterpret_cast<uintptr_t>(p);
  return h;
}

int Depth(const Transform& t) {
  int d = 0;
  for (const Transform* p = t.parent(); p; p = p->parent()) ++d;
  return d;
}

struct Side {
  const BodyEntry* body;
  bool dynamic;
};

Side SideOf(const btCollisionObject* o) {
  if (o->getUserIndex() == kTagBody) {
    const auto* b = static_cast<const BodyEntry*>(o->getUserPointer());
    return {b, !b->builtKinematic};
  }
  const auto* c = static_cast<const ColliderEntry*>(o->getUserPointer());
  return {c->body, false};
}

// The simulation's pairs: solids of different bodies (or a body and a static collider) where one side is
// dynamic. Triggers are not in the simulation.
bool PairWanted(const Side& a, const Side& b) {
  if (!a.body && !b.body) return false;
  if (a.body == b.body) return false;
  return a.dynamic || b.dynamic;
}

struct PairFilter final : btOverlapFilterCallback {
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    return PairWanted(SideOf(static_cast<const btCollisionObject*>(p0->m_clientObject)),
                      SideOf(static_cast<const btCollisionObject*>(p1->m_clientObject)));
  }
};

// The collider behind one side of a contact: the object itself, or the compound child `index`.
ColliderEntry* EntryOf(const btCollisionObject* o, int index) {
  if (o->getUserIndex() != kTagBody) return static_cast<ColliderEntry*>(o->getUserPointer());
  const auto* b = static_cast<const BodyEntry*>(o->getUserPointer());
  if (!b->compound || index < 0 || index >= b->compound->getNumChildShapes()) return nullptr;
  return static_cast<ColliderEntry*>(b->compound->getChildShape(index)->getUserPointer());
}

enum class TriggerEvent : uint8_t { Exit, Enter, Stay };

// Two touching colliders. Their ids order pairs and dispatch (smaller first); the entries are read
// directly, which spares a lookup per side and per callback: an entry outlives its collider until the sync
// that compacts it, and that sync first drops every pair that names it.
struct TriggerPair {
  uint64_t first;
  uint64_t second;
  ColliderEntry* a;  // the entry of `first`
  ColliderEntry* b;  // the entry of `second`

  static TriggerPair Of(ColliderEntry* x, ColliderEntry* y) {
    return x->id < y->id ? TriggerPair{x->id, y->id, x, y} : TriggerPair{y->id, x->id, y, x};
  }
  bool operator<(const TriggerPair& o) const { return first != o.first ? first < o.first : second < o.second; }
  bool operator==(const TriggerPair& o) const { return first == o.first && second == o.second; }
  bool live() const { return !a->dead && !b->dead; }
};

detail::PlacedShape PlaceEntry(const ColliderEntry& e, const btTransform& pose) {
  const btMatrix3x3& basis = pose.getBasis();
  glm::mat3 axes;
  for (int i = 0; i < 3; ++i) axes[i] = FromBt(basis.getColumn(i));
  return detail::Place(e.shape, FromBt(pose.getOrigin()), axes, kMinExtent);
}

// Bullet's default pools hold 4,096 contact manifolds and as many pair algorithms, several megabytes
// cleared with every new scene. A scene here has a few dozen solid pairs, and Bullet falls back to the heap
// when a pool runs out.
btDefaultCollisionConstructionInfo SmallPools() {
  btDefaultCollisionConstructionInfo info;
  info.m_defaultMaxPersistentManifoldPoolSize = 256;
  info.m_defaultMaxCollisionAlgorithmPoolSize = 256;
  return info;
}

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
};

// Rejects every pair: the trigger world only answers rays, its pairs are found by the sweep.
struct NoPairs final : btOverlapFilterCallback {
  bool needBroadphaseCollision(btBroadphaseProxy*, btBroadphaseProxy*) const override { return false; }
};

}  // namespace

struct PhysicsWorld::Impl {
  // Declared in construction order; the worlds go first on destruction.
  btDefaultCollisionConfiguration config{SmallPools()};
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  SteppedWorld world{&dispatcher, &broadphase, &solver, &config};
  PairFilter filter;
  // Triggers live apart from the simulation: Bullet would re-insert each moving one in its tree every step
  // and keep its pairs in a hash, all to answer a yes or no that the sweep below gives for a fraction of
  // the cost. Their own world serves rays only, and brings its boxes up to date when a ray asks.
  btCollisionDispatcher triggerDispatcher{&config};
  btDbvtBroadphase triggerBroadphase;
  btCollisionWorld triggerWorld{&triggerDispatcher, &triggerBroadphase, &config};
  NoPairs noPairs;
  bool triggersPending = false;  // triggers not yet in the ray world
  uint64_t placeSerial = 0;      // counts trigger searches
  // The colliders attached as triggers, in registration order: a step walks these, not every collider.
  std::vector<ColliderEntry*> triggerEntries;
  detail::SweepAndPrune sweep;
  std::vector<detail::SweepBox> sweepBoxes;  // this step's boxes of the triggers, parallel to triggerEntries
  std::vector<TriggerPair> triggerHits;  // touching trigger pairs found this step, in sweep order

  std::vector<std::unique_ptr<ColliderEntry>> colliders;  // registration order; dead ones go at the next sync
  std::vector<std::unique_ptr<BodyEntry>> bodies;          // registration order
  std::vector<ColliderSlot> colliderSlots;  // parallel to `colliders`
  std::vector<BodySlot> bodySlots;          // parallel to `bodies`
  size_t liveColliders = 0;
  std::unordered_map<const Transform*, BodyEntry*> bodyByTransform;  // lookups only
  uint64_t nextId = 1;
  uint64_t bodyEpoch = 1;
  uint64_t syncSerial = 0;  // counts syncs
  bool haveDead = false;
  // Trigger callbacks running (nested steps included): dead entries wait, the pair lists name them.
  int dispatching = 0;
  std::vector<TriggerPair> overlapping;  // sorted: the pairs that overlapped after the last step
  std::vector<TriggerPair> lastHits;     // the dispatch's list `overlapping` was sorted from
  std::vector<BodyEntry*> dynamics;  // dynamic bodies in the world, registration order
  bool dynamicsDirty = true;
  std::vector<std::pair<int, BodyEntry*>> writeOrder;
  // Kept between steps so a step allocates nothing once the scene has settled.
  std::vector<TriggerPair> overlapsNow;
  std::vector<std::pair<TriggerEvent, TriggerPair>> events;
  // Used up before any callback runs, so never borrowed.
  std::vector<TriggerPair> enterScratch, stayScratch;
  std::vector<Component*> receiverScratch;

  Impl() {
    world.setGravity(btVector3(0, 0, 0));  // per body, from Physics::gravity and useGravity
    broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
    // Moving proxies are re-inserted each frame (track objects slide further than the tree's margin); their
    // new pairs are searched once a step for all of them instead of one proxy at a time.
    broadphase.m_deferedcollide = true;
    triggerBroadphase.getOverlappingPairCache()->setOverlapFilterCallback(&noPairs);
    triggerBroadphase.m_deferedcollide = true;
    // A step that runs no substep collides nothing and leaves the last answer standing.
    world.afterCollisionDetection = [this] { FindTriggerPairs(); };
  }

  ~Impl() {
    for (auto& e : colliders)
      if (e->object) WorldOf(*e).removeCollisionObject(e->object.get());
    for (auto& b : bodies)
      if (b->inWorld) world.removeRigidBody(b->body.get());
  }

  // Where a collider's own object lives.
  btCollisionWorld& WorldOf(const ColliderEntry& e) {
    return e.role == Role::Trigger ? static_cast<btCollisionWorld&>(triggerWorld) : world;
  }

  // Triggers join the ray world when a ray first asks for them: most scenes never cast one, and a whole
  // finish zone switched on at once would otherwise insert a hundred boxes into a tree in one frame.
  void AddPendingTriggersToRayWorld() {
    if (!triggersPending) return;
    for (ColliderEntry* e : triggerEntries) {
      if (e->object) continue;
      MakeOwnObject(*e);
      triggerWorld.addCollisionObject(e->object.get(), kGroup, kMask);
    }
    triggersPending = false;
  }

  // The ray world's objects are placed where their triggers stand now (Raycast syncs transforms first).
  void PlaceRayWorld() {
    AddPendingTriggersToRayWorld();
    for (ColliderEntry* e : triggerEntries) e->object->setWorldTransform(e->pose);
    triggerWorld.updateAabbs();
  }

  BodyEntry* FindBody(const Transform& t) const {
    for (const Transform* p = &t; p; p = p->parent())
      if (auto it = bodyByTransform.find(p); it != bodyByTransform.end()) return it->second;
    return nullptr;
  }

  void TakeOutOfWorld(BodyEntry& b) {
    if (!b.inWorld) return;
    // Out of the simulation the body keeps the velocities it had.
    if (!b.rb->velocitySet_) b.rb->velocity_ = FromBt(b.body->getLinearVelocity());
    if (!b.rb->angularVelocitySet_) b.rb->angularVelocity_ = FromBt(b.body->getAngularVelocity());
    world.removeRigidBody(b.body.get());
    b.inWorld = false;
    bodySlots[b.slot].simple = false;
    dynamicsDirty = true;
  }

  uint64_t& PoseVersion(const BodyEntry& b) { return bodySlots[b.slot].poseVersion; }

  static int64_t OwnBodySlot(const ColliderEntry& e) {
    if (e.role != Role::BodyPart || e.transform != e.body->transform) return -1;
    return static_cast<int64_t>(e.body->slot);
  }

  // Each collider's check waits on its collider, transform and body, scattered over the heap; asking for
  // them a few slots ahead overlaps those waits (at 10,000 bodies the sync is bound by them, not by work).
  static constexpr size_t kPrefetchAhead = 8;
  void PrefetchFor(const ColliderSlot& slot) const {
    const auto* c = reinterpret_cast<const char*>(slot.collider);
    const auto* t = reinterpret_cast<const char*>(slot.transform);
    // A shape's own fields (size, radius) follow the base's.
    for (size_t at = 0; at < sizeof(Collider) + 16; at += 64) __builtin_prefetch(c + at);
    for (size_t at = 0; at < sizeof(Transform); at += 64) __builtin_prefetch(t + at);
    if (slot.ownBody >= 0) __builtin_prefetch(bodySlots[static_cast<size_t>(slot.ownBody)].body, 1);
  }

  // A body whose only change is its transform's: it follows it.
  static void FollowTransform(BodySlot& slot, uint64_t version) {
    if (slot.kinematic) {
      slot.body->setWorldTransform(ObjectPose(*slot.transform));  // Bullet derives the velocity from the move
    } else {
      slot.body->setCenterOfMassTransform(ObjectPose(*slot.transform));  // teleport, velocity kept
      slot.body->activate(true);
    }
    slot.poseVersion = version;
  }

  void RefreshDynamics() {
    if (!dynamicsDirty) return;
    dynamics.clear();
    for (auto& b : bodies)
      if (!b->dead && b->inWorld && !b->builtKinematic) dynamics.push_back(b.get());
    dynamicsDirty = false;
  }

  // Takes a collider out of its current representation (its shape object stays with it).
  void Detach(ColliderEntry& e) {
    colliderSlots[e.slot].valid = false;
    if (e.body) bodySlots[e.body->slot].simple = false;
    if (e.role == Role::Trigger) std::erase(triggerEntries, &e);
    if (e.object) {
      WorldOf(e).removeCollisionObject(e.object.get());
      e.object.reset();
    }
    if (BodyEntry* b = e.body) {
      if (e.role == Role::BodyPart) {
        TakeOutOfWorld(*b);  // re-added with its new compound before the next step
        if (b->compound) b->compound->removeChildShape(e.btShape.get());
        b->parts.erase(std::find(b->parts.begin(), b->parts.end(), &e));
        b->partsDirty = true;
      }
      b->members.erase(std::find(b->members.begin(), b->members.end(), &e));
    }
    e.role = Role::None;
    e.body = nullptr;
    e.placed = false;
  }

  // Lists of colliders kept in registration order.
  static void InsertById(std::vector<ColliderEntry*>& list, ColliderEntry& e) {
    const auto at = std::lower_bound(list.begin(), list.end(), &e,
                                     [](const ColliderEntry* a, const ColliderEntry* b) { return a->id < b->id; });
    list.insert(at, &e);
  }

  void Attach(ColliderEntry& e, Role role, BodyEntry* body) {
    colliderSlots[e.slot].valid = false;
    e.role = role;
    e.body = body;
    if (body) {
      body->members.push_back(&e);
      bodySlots[body->slot].simple = false;
    }
    if (role == Role::BodyPart) {
      InsertById(body->parts, e);
      body->partsDirty = true;
      return;
    }
    e.pose = ColliderPose(e);
    e.poseVersion = e.transform->version();
    e.placed = true;
    if (role == Role::Trigger) {
      triggersPending = true;
      InsertById(triggerEntries, e);
    } else {
      MakeOwnObject(e);
      world.addCollisionObject(e.object.get(), kGroup, kMask);
    }
  }

  // The Bullet object of a trigger or static collider, at its pose.
  static void MakeOwnObject(ColliderEntry& e) {
    e.object = std::make_unique<btCollisionObject>();
    e.object->setCollisionShape(e.btShape.get());
    e.object->setUserPointer(&e);
    e.object->setUserIndex(kTagCollider);
    if (e.role == Role::Trigger) {
      e.object->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
    } else {
      e.object->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
    }
    e.object->forceActivationState(DISABLE_DEACTIVATION);
    e.object->setWorldTransform(e.pose);
  }

  btTransform PartLocal(const BodyEntry& b, const ColliderEntry& e) const {
    const Transform& ct = *e.transform;
    const Transform& bt = *b.transform;
    if (&ct == &bt) return btTransform(btQuaternion::getIdentity(), ToBt(e.shape.offset));
    const Quaternion inverse = glm::inverse(bt.rotation());
    const Quaternion rotation = ct.rotation();
    const Vector3 worldCenter = ct.position() + rotation * e.shape.offset;
    return Pose(inverse * (worldCenter - bt.position()), glm::normalize(inverse * rotation));
  }

  void Build(BodyEntry& b) {
    TakeOutOfWorld(b);
    Rigidbody& rb = *b.rb;
    const Transform& t = *b.transform;
    dynamicsDirty = true;
    if (b.partsDirty || !b.compound) {
      auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(b.parts.size()));
      for (ColliderEntry* part : b.parts) {
        part->partLocal = PartLocal(b, *part);
        compound->addChildShape(part->partLocal, part->btShape.get());
      }
      if (b.body) b.body->setCollisionShape(compound.get());
      b.compound = std::move(compound);
      b.partsDirty = false;
    }
    if (!b.body) {
      b.body = std::make_unique<btRigidBody>(btRigidBody::btRigidBodyConstructionInfo(0, nullptr, b.compound.get()));
      b.body->setUserPointer(&b);
      b.body->setUserIndex(kTagBody);
    }
    btRigidBody& body = *b.body;
    const bool kinematic = rb.isKinematic_;
    const float mass = rb.mass_;
    if (kinematic) {
      // setMassProps(0) marks the body static; a kinematic one must be kinematic and never sleep.
      body.setMassProps(0, btVector3(0, 0, 0));
      body.setCollisionFlags((body.getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                             btCollisionObject::CF_KINEMATIC_OBJECT);
      body.forceActivationState(DISABLE_DEACTIVATION);
    } else {
      if (b.built && b.builtKinematic) {
        rb.force_ = rb.torque_ = rb.deltaVelocity_ = Vector3(0.f);  // pushes on a kinematic body do nothing
        // A kinematic body's velocity is only what its moves implied (a teleport implies a huge one); a
        // body let loose starts at rest unless code gives it a velocity.
        body.setLinearVelocity(btVector3(0, 0, 0));
        body.setAngularVelocity(btVector3(0, 0, 0));
      }
      btVector3 inertia(0, 0, 0);
      if (b.parts.empty()) {
        inertia = btVector3(1, 1, 1) * (mass / 6.f);  // a unit cube's, so a body without shapes still turns
      } else {
        b.compound->calculateLocalInertia(mass, inertia);
      }
      body.setMassProps(mass, inertia);
      body.setCollisionFlags(body.getCollisionFlags() &
                             ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT));
      body.forceActivationState(ACTIVE_TAG);
      body.setDeactivationTime(0);
    }
    body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    body.setCenterOfMassTransform(ObjectPose(t));
    body.updateInertiaTensor();
    PoseVersion(b) = t.version();
    b.builtKinematic = kinematic;
    b.builtMass = mass;
    b.built = true;
    // A kinematic body without solid shapes has nothing to simulate; its triggers are objects of their own.
    if (!kinematic || !b.parts.empty()) {
      world.addRigidBody(&body, kGroup, kMask);
      b.inWorld = true;
    }
  }

  void Compact() {
    if (!haveDead || dispatching > 0) return;
    // A pair whose collider left the world ends without an exit, so it can go now.
    std::erase_if(overlapping, [](const TriggerPair& p) { return !p.live(); });
    std::erase_if(triggerHits, [](const TriggerPair& p) { return !p.live(); });
    lastHits.clear();
    // Slots first: they read their entries' flags, which the second erase frees.
    std::erase_if(colliderSlots, [](const ColliderSlot& s) { return s.entry->dead; });
    std::erase_if(bodySlots, [](const BodySlot& s) { return s.entry->dead; });
    std::erase_if(colliders, [](const auto& e) { return e->dead; });
    std::erase_if(bodies, [](const auto& b) { return b->dead; });
    for (size_t i = 0; i < colliderSlots.size(); ++i) colliderSlots[i].entry->slot = i;
    for (size_t i = 0; i < bodySlots.size(); ++i) bodySlots[i].entry->slot = i;
    for (ColliderSlot& s : colliderSlots) s.ownBody = OwnBodySlot(*s.entry);
    haveDead = false;
  }

  // The full check of one collider: attachment, role, shape and, for its own object, pose.
  void SyncCollider(ColliderSlot& slot, uint64_t version, uintptr_t chain, const Vector3& scale) {
    ColliderEntry& e = *slot.entry;
    const Collider& c = *e.collider;
    BodyEntry* body = e.body;
    if (e.role == Role::None || chain != e.chain || e.epoch != bodyEpoch) {
      body = FindBody(*e.transform);
      e.chain = chain;
      e.epoch = bodyEpoch;
    }
    const Role role = c.isTrigger ? Role::Trigger : body ? Role::BodyPart : Role::Static;
    const ColliderShape shape = c.ComputeShape(scale);
    const bool shapeChanged = !e.btShape || !(shape == e.shape);
    if (role != e.role || body != e.body || shapeChanged) {
      Detach(e);
      if (shapeChanged) {
        e.shape = shape;
        e.btShape = BuildShape(shape);
        e.btShape->setUserPointer(&e);
      }
      Attach(e, role, body);  // places its own object, if it has one
    } else if ((e.role == Role::Trigger || e.role == Role::Static) && (!e.placed || version != e.poseVersion)) {
      // Triggers and static colliders follow their transforms.
      e.pose = ColliderPose(e);
      if (e.role == Role::Static) e.object->setWorldTransform(e.pose);
      e.poseVersion = version;
      e.placed = true;
    }
    // A trigger's ray object, if a ray made one, is placed when a ray asks.
    slot.object = e.role == Role::Static ? e.object.get() : nullptr;
    slot.ownPose = e.role == Role::Trigger || e.role == Role::Static;
    slot.ownBody = OwnBodySlot(e);
    slot.version = version;
    slot.epoch = bodyEpoch;
    slot.chain = chain;
    slot.shape = e.shape;
    slot.scale = scale;
    slot.isTrigger = c.isTrigger;
    slot.valid = true;
  }

  // The full check of one body: kinematic/dynamic switches, mass, parts, poses and velocities set by code.
  void SyncBody(BodySlot& slot) {
    BodyEntry& b = *slot.entry;
    Rigidbody& rb = *b.rb;
    const Transform& t = *b.transform;
    const uint64_t version = t.version();
    const bool kinematic = rb.isKinematic_;
    bool rebuild = !b.built || b.partsDirty || kinematic != b.builtKinematic || (!kinematic && rb.mass_ != b.builtMass);
    if (b.fellOut) {
      if (!kinematic && version == slot.poseVersion) return;
      b.fellOut = false;  // moved back by code, or made kinematic: it rejoins
      rebuild = true;
    }
    if (rebuild) {
      Build(b);
    } else if (version != slot.poseVersion) {
      if (kinematic) {
        b.body->setWorldTransform(ObjectPose(t));  // Bullet derives the kinematic velocity from the move
      } else {
        b.body->setCenterOfMassTransform(ObjectPose(t));  // teleport, velocity kept
        b.body->activate(true);
      }
      slot.poseVersion = version;
    }
    bool partsOnOwnTransform = true;
    for (ColliderEntry* part : b.parts) {
      if (part->transform == &t) continue;  // its offset is part of its shape
      partsOnOwnTransform = false;
      const btTransform local = PartLocal(b, *part);
      if (local == part->partLocal) continue;
      part->partLocal = local;
      for (int i = 0; i < b.compound->getNumChildShapes(); ++i)
        if (b.compound->getChildShape(i) == part->btShape.get()) b.compound->updateChildTransform(i, local);
    }
    if (rb.velocitySet_) {
      b.body->setLinearVelocity(ToBt(rb.velocity_));
      b.body->activate(true);
      rb.velocitySet_ = false;
    }
    if (rb.angularVelocitySet_) {
      b.body->setAngularVelocity(ToBt(rb.angularVelocity_));
      b.body->activate(true);
      rb.angularVelocitySet_ = false;
    }
    slot.body = b.body.get();
    slot.kinematic = b.builtKinematic;
    // Parts on other transforms move with their own transforms, so those bodies keep the full check.
    slot.simple = b.built && !b.fellOut && !b.partsDirty && partsOnOwnTransform;
  }

  void Sync() {
    Compact();
    ++syncSerial;
    const size_t colliderCount = colliderSlots.size();
    for (size_t i = 0; i < colliderCount; ++i) {
      if (i + kPrefetchAhead < colliderCount) PrefetchFor(colliderSlots[i + kPrefetchAhead]);
      ColliderSlot& slot = colliderSlots[i];
      if (slot.entry->dead) continue;  // only while triggers are told: compacted after
      const Transform& t = *slot.transform;
      const uint64_t version = t.version();
      const bool moved = version != slot.version;
      // An unmoved transform keeps its ancestry and scale; a moved one is checked for both.
      const uintptr_t chain = moved ? ChainOf(t) : slot.chain;
      const Vector3 scale = moved ? t.lossyScale() : slot.scale;
      const bool same = slot.valid && slot.epoch == bodyEpoch && chain == slot.chain && scale == slot.scale &&
                        slot.collider->isTrigger == slot.isTrigger &&
                        slot.collider->ComputeShape(scale) == slot.shape;
      if (!same) {
        SyncCollider(slot, version, chain, scale);
        continue;
      }
      if (slot.ownBody >= 0) {
        BodySlot& body = bodySlots[static_cast<size_t>(slot.ownBody)];
        if (body.simple) {
          if (version != body.poseVersion) FollowTransform(body, version);
          body.syncedAt = syncSerial;
        }
      }
      if (!moved) continue;
      slot.version = version;
      if (slot.ownPose) {
        // Triggers and static colliders follow their transforms.
        ColliderEntry& e = *slot.entry;
        e.pose = ColliderPose(t, slot.shape.offset);
        if (slot.object) slot.object->setWorldTransform(e.pose);
        e.poseVersion = version;
      }
    }
    for (BodySlot& slot : bodySlots) {
      if (slot.entry->dead) continue;
      if (!slot.simple) {
        SyncBody(slot);
        continue;
      }
      if (slot.syncedAt == syncSerial) continue;
      // Skipping an unmoved body is what keeps a large, mostly idle scene cheap.
      const uint64_t version = slot.transform->version();
      if (version != slot.poseVersion) FollowTransform(slot, version);
    }
  }

  // Right before the step: a force added before a call that runs no substep would be lost.
  void ApplyForces() {
    const btVector3 gravity = ToBt(Physics::gravity);
    RefreshDynamics();
    for (BodyEntry* b : dynamics) {
      Rigidbody& rb = *b->rb;
      btRigidBody& body = *b->body;
      body.setGravity(rb.useGravity_ ? gravity : btVector3(0, 0, 0));
      const bool pushed = rb.force_ != Vector3(0.f) || rb.torque_ != Vector3(0.f) || rb.deltaVelocity_ != Vector3(0.f);
      if (!pushed) continue;
      body.applyCentralForce(ToBt(rb.force_));
      body.applyTorque(ToBt(rb.torque_));
      body.setLinearVelocity(body.getLinearVelocity() + ToBt(rb.deltaVelocity_));
      body.activate(true);
      rb.force_ = rb.torque_ = rb.deltaVelocity_ = Vector3(0.f);
    }
  }

  void WriteBack() {
    // Parents before children, so a child body's world pose is not dragged by its parent's write.
    writeOrder.clear();
    bool nested = false;
    RefreshDynamics();
    for (BodyEntry* b : dynamics) {
      const int depth = Depth(*b->transform);
      nested |= depth > 0;
      writeOrder.emplace_back(depth, b);
    }
    if (nested)
      std::stable_sort(writeOrder.begin(), writeOrder.end(),
                       [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& [depth, entry] : writeOrder) {
      BodyEntry& b = *entry;
      btRigidBody& body = *b.body;
      const btTransform& pose = body.getWorldTransform();
      Transform& t = *b.transform;
      t.SetPositionAndRotation(FromBt(pose.getOrigin()), FromBt(pose.getRotation()));
      PoseVersion(b) = t.version();
      if (pose.getOrigin().y() < kKillDepth) {
        TakeOutOfWorld(b);
        b.fellOut = true;
      }
    }
  }

  // A collider where it stands for this step's trigger tests, placed once however many triggers meet it.
  const detail::PlacedShape& Placed(ColliderEntry& e, const btTransform& pose) {
    if (e.placedAt != placeSerial) {
      e.placedShape = PlaceEntry(e, pose);
      e.placedAt = placeSerial;
    }
    return e.placedShape;
  }

  void Touching(ColliderEntry& trigger, ColliderEntry& other, const btTransform& otherPose) {
    if (detail::ShapesOverlap(trigger.placedShape, Placed(other, otherPose)))
      triggerHits.push_back(TriggerPair::Of(&trigger, &other));
  }

  // The solids whose broadphase boxes meet one trigger's box: a body's parts, or a static collider.
  struct SolidQuery final : btBroadphaseAabbCallback {
    Impl& w;
    ColliderEntry* trigger = nullptr;
    explicit SolidQuery(Impl& impl) : w(impl) {}
    bool process(const btBroadphaseProxy* proxy) override {
      const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
      if (o->getUserIndex() == kTagBody) {
        auto* b = static_cast<BodyEntry*>(o->getUserPointer());
        if (b == trigger->body) return true;
        const btTransform& pose = o->getWorldTransform();
        for (ColliderEntry* part : b->parts) w.Touching(*trigger, *part, pose * part->partLocal);
      } else if (trigger->body) {
        // A static collider pairs only with a trigger that has a rigid body.
        w.Touching(*trigger, *static_cast<ColliderEntry*>(o->getUserPointer()), o->getWorldTransform());
      }
      return true;
    }
  };

  // Every touching trigger pair at the poses the step starts from, called right after the simulation's
  // collision detection: the broadphase then holds every solid's box at those poses. Triggers meet each other
  // in the sweep, and solids through the broadphase, so a solid no trigger comes near is never placed.
  void FindTriggerPairs() {
    triggerHits.clear();
    sweepBoxes.clear();
    ++placeSerial;
    for (ColliderEntry* trigger : triggerEntries) {
      ColliderEntry& e = *trigger;
      detail::SweepBox box;
      detail::WorldBounds(Placed(e, e.pose), box.lo, box.hi);
      // Two triggers pair when a rigid body is on one side that the other does not share.
      box.group = e.body ? static_cast<uint32_t>(e.body->slot) + 1 : 0;
      box.sensor = true;
      sweepBoxes.push_back(box);
    }
    if (triggerEntries.empty()) return;
    for (const auto& [i, j] : sweep.Overlaps(sweepBoxes)) {
      ColliderEntry* a = triggerEntries[i];
      ColliderEntry* b = triggerEntries[j];
      if (detail::ShapesOverlap(a->placedShape, b->placedShape)) triggerHits.push_back(TriggerPair::Of(a, b));
    }
    SolidQuery query(*this);
    for (size_t k = 0; k < triggerEntries.size(); ++k) {
      query.trigger = triggerEntries[k];
      broadphase.aabbTest(ToBt(sweepBoxes[k].lo), ToBt(sweepBoxes[k].hi), query);
    }
  }

  void GatherOverlaps(std::vector<TriggerPair>& now) {
    const std::vector<TriggerPair>& hits = triggerHits;
    // The sweep finds the same pairs in the same order step after step, so a settled scene finds the very
    // list of the step before, and its sorted form is the list of pairs overlapping now.
    if (hits == lastHits) {
      now = overlapping;
      return;
    }
    lastHits = hits;
    now = hits;
    std::sort(now.begin(), now.end());
    now.erase(std::unique(now.begin(), now.end()), now.end());
  }

  void Deliver(TriggerEvent kind, ColliderEntry& self, ColliderEntry& other) {
    if (self.dead || other.dead) return;
    SceneObject& own = self.collider->gameObject();
    SceneObject* bodyObject = self.body ? &self.body->rb->gameObject() : nullptr;
    SceneObject* const targets[2] = {&own, bodyObject != &own ? bodyObject : nullptr};
    // Most held pairs have nobody listening to their every step (a zone against the parts of a cube).
    if (kind == TriggerEvent::Stay && self.stayDeaf && self.stayDeafOwnVersion == own.componentsVersion() &&
        self.stayDeafBodyObject == targets[1] && (!targets[1] || self.stayDeafBodyVersion == targets[1]->componentsVersion()))
      return;
    bool anyone = false;
    // Borrowed, so a callback that reaches back into the physics (a nested step) gets a list of its own.
    // Raw pointers are safe for the whole dispatch: a destroyed object's memory lasts until the frame ends.
    const Component::Hook hook = kind == TriggerEvent::Enter  ? Component::Hook::TriggerEnter
                                 : kind == TriggerEvent::Stay ? Component::Hook::TriggerStay
                                                              : Component::Hook::TriggerExit;
    std::vector<Component*> receivers = std::move(receiverScratch);
    for (SceneObject* target : targets) {
      if (!target || !target->IsAlive()) continue;
      receivers.clear();
      const auto& components = target->components();
      for (size_t i = 1; i < components.size(); ++i)
        if (!components[i]->KnownEmpty(hook)) receivers.push_back(components[i].get());
      if (receivers.empty()) continue;
      anyone = true;
      if (!DeliverTo(receivers, kind, self, other)) break;
    }
    if (kind == TriggerEvent::Stay && !anyone && !self.dead && own.IsAlive()) {
      self.stayDeaf = true;
      self.stayDeafOwnVersion = own.componentsVersion();
      self.stayDeafBodyObject = targets[1];
      self.stayDeafBodyVersion = targets[1] ? targets[1]->componentsVersion() : 0;
    }
    receivers.clear();
    receiverScratch = std::move(receivers);
  }

  // False when the pair ended during the callbacks (a side disabled, deactivated or destroyed).
  static bool DeliverTo(const std::vector<Component*>& receivers, TriggerEvent kind, const ColliderEntry& self,
                        const ColliderEntry& other) {
    for (Component* c : receivers) {
      // A callback may have ended the pair (disabled, deactivated or destroyed a side): stop telling it.
      if (self.dead || other.dead) return false;
      if (!c->IsAlive() || !c->isActiveAndEnabled()) continue;
      switch (kind) {
        case TriggerEvent::Enter: c->OnTriggerEnter(*other.collider); break;
        case TriggerEvent::Stay: c->OnTriggerStay(*other.collider); break;
        case TriggerEvent::Exit: c->OnTriggerExit(*other.collider); break;
      }
    }
    return true;
  }

  void DispatchTriggers() {
    GatherOverlaps(overlapsNow);
    const std::vector<TriggerPair>& now = overlapsNow;
    // Borrowed like the receivers: callbacks run while the list is walked.
    std::vector<std::pair<TriggerEvent, TriggerPair>> pending = std::move(events);
    pending.clear();
    // One walk of both sorted lists: exits, then enters, then stays, each in pair order. Pairs whose
    // collider left the world (disabled, deactivated, destroyed) end without an exit.
    std::vector<TriggerPair>& stays = stayScratch;
    stays.clear();
    size_t i = 0;
    size_t j = 0;
    std::vector<TriggerPair>& enters = enterScratch;
    enters.clear();
    while (i < overlapping.size() || j < now.size()) {
      if (j == now.size() || (i < overlapping.size() && overlapping[i] < now[j])) {
        if (overlapping[i].live()) pending.emplace_back(TriggerEvent::Exit, overlapping[i]);
        ++i;
      } else if (i == overlapping.size() || now[j] < overlapping[i]) {
        enters.push_back(now[j++]);
      } else {
        stays.push_back(now[j++]);
        ++i;
      }
    }
    for (const TriggerPair& k : enters) pending.emplace_back(TriggerEvent::Enter, k);
    for (const TriggerPair& k : stays) pending.emplace_back(TriggerEvent::Stay, k);
    // The old list's storage becomes the next step's scratch.
    std::swap(overlapping, overlapsNow);
    ++dispatching;
    for (const auto& [kind, pair] : pending) {
      Deliver(kind, *pair.a, *pair.b);
      Deliver(kind, *pair.b, *pair.a);
    }
    --dispatching;
    pending.clear();
    events = std::move(pending);
  }
};

PhysicsWorld::PhysicsWorld(Scene& scene) : SceneSystem(scene), impl_(std::make_unique<Impl>()) {}

PhysicsWorld::~PhysicsWorld() {
  // Components still registered (a world torn down before its objects) must not point at us.
  for (auto& e : impl_->colliders) {
    if (e->dead) continue;
    e->collider->world_ = nullptr;
    e->collider->entry_ = nullptr;
  }
  for (auto& b : impl_->bodies) {
    if (b->dead) continue;
    b->rb->world_ = nullptr;
    b->rb->entry_ = nullptr;
  }
}

void PhysicsWorld::OnPhysicsStep(float fixedDeltaTime) {
  if (fixedDeltaTime <= 0.f) return;
  Impl& w = *impl_;
  w.Sync();
  w.ApplyForces();
  w.world.stepSimulation(fixedDeltaTime, 1, fixedDeltaTime);
  w.WriteBack();
  w.DispatchTriggers();
}

void PhysicsWorld::SyncTransforms() {
  impl_->Sync();
  impl_->world.updateAabbs();
}

namespace {
struct ClosestHit final : btCollisionWorld::ClosestRayResultCallback {
  int layerMask;
  const ColliderEntry* hitEntry = nullptr;

  ClosestHit(const btVector3& from, const btVector3& to, int mask) : ClosestRayResultCallback(from, to), layerMask(mask) {}

  btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override {
    // For a compound, Bullet reports the child index as the triangle index.
    const int child = result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : -1;
    const ColliderEntry* e = EntryOf(result.m_collisionObject, child);
    if (!e || !LayerMask(layerMask).Contains(e->collider->gameObject().layer())) return m_closestHitFraction;
    hitEntry = e;
    return ClosestRayResultCallback::addSingleResult(result, normalInWorldSpace);
  }
};
}  // namespace

bool PhysicsWorld::Raycast(const Ray& ray, float maxDistance, int layerMask, RaycastHit& hit, bool hitTriggers) {
  if (!(maxDistance > 0.f)) return false;
  SyncTransforms();  // a ray right after code moved something must see it there
  const float length = std::min(maxDistance, Physics::kMaxRayDistance);
  const btVector3 from = ToBt(ray.origin);
  const btVector3 to = ToBt(ray.origin + ray.direction * length);
  ClosestHit callback(from, to, layerMask);
  impl_->world.rayTest(from, to, callback);
  if (hitTriggers) {
    // The same callback keeps the nearest hit of either world.
    impl_->PlaceRayWorld();
    impl_->triggerWorld.rayTest(from, to, callback);
  }
  if (!callback.hasHit() || !callback.hitEntry) return false;
  hit.collider = callback.hitEntry->collider;
  hit.point = FromBt(callback.m_hitPointWorld);
  hit.normal = glm::normalize(FromBt(callback.m_hitNormalWorld));
  hit.distance = callback.m_closestHitFraction * length;
  return true;
}

size_t PhysicsWorld::colliderCount() const { return impl_->liveColliders; }

size_t PhysicsWorld::simulatedBodyCount() const {
  size_t n = 0;
  for (const auto& b : impl_->bodies) n += !b->dead && !b->fellOut;
  return n;
}

bool PhysicsWorld::IsSimulated(const Rigidbody& body) const { return body.entry_ && !body.entry_->fellOut; }

bool PhysicsWorld::ReadVelocities(const Rigidbody& body, Vector3& linear, Vector3& angular) const {
  const BodyEntry* b = body.entry_;
  if (!b || !b->inWorld) return false;
  linear = FromBt(b->body->getLinearVelocity());
  angular = FromBt(b->body->getAngularVelocity());
  return true;
}

void PhysicsWorld::Add(Collider& collider) {
  assert(!collider.entry_ && "Collider registered twice");
  if (collider.entry_) return;
  Impl& w = *impl_;
  auto entry = std::make_unique<ColliderEntry>();
  entry->collider = &collider;
  entry->transform = &collider.transform();
  entry->id = w.nextId++;
  collider.entry_ = entry.get();
  ++w.liveColliders;
  entry->slot = w.colliderSlots.size();
  ColliderSlot& slot = w.colliderSlots.emplace_back();
  slot.collider = &collider;
  slot.transform = entry->transform;
  slot.version = ~uint64_t{0};  // never a transform's version: the first sync checks it in full
  slot.entry = entry.get();
  w.colliders.push_back(std::move(entry));
}

void PhysicsWorld::Remove(Collider& collider) {
  ColliderEntry* e = collider.entry_;
  if (!e) return;
  Impl& w = *impl_;
  w.Detach(*e);
  e->btShape.reset();
  e->dead = true;
  --w.liveColliders;
  w.haveDead = true;
  collider.entry_ = nullptr;
}

void PhysicsWorld::Add(Rigidbody& body) {
  assert(!body.entry_ && "Rigidbody registered twice");
  if (body.entry_) return;
  Impl& w = *impl_;
  auto entry = std::make_unique<BodyEntry>();
  entry->rb = &body;
  entry->transform = &body.transform();
  body.entry_ = entry.get();
  const bool first = w.bodyByTransform.emplace(&body.transform(), entry.get()).second;
  assert(first && "One Rigidbody per scene object");
  (void)first;
  entry->slot = w.bodySlots.size();
  BodySlot& slot = w.bodySlots.emplace_back();
  slot.transform = entry->transform;
  slot.entry = entry.get();
  w.bodies.push_back(std::move(entry));
  ++w.bodyEpoch;
}

void PhysicsWorld::Touch(Rigidbody& body) {
  if (body.entry_) impl_->bodySlots[body.entry_->slot].simple = false;
}

void PhysicsWorld::Remove(Rigidbody& body) {
  BodyEntry* b = body.entry_;
  if (!b) return;
  Impl& w = *impl_;
  w.TakeOutOfWorld(*b);
  // Its colliders become static (or join an outer body) at the next sync.
  while (!b->members.empty()) w.Detach(*b->members.back());
  if (auto it = w.bodyByTransform.find(&body.transform()); it != w.bodyByTransform.end() && it->second == b)
    w.bodyByTransform.erase(it);
  b->dead = true;
  w.haveDead = true;
  w.dynamicsDirty = true;
  ++w.bodyEpoch;
  body.entry_ = nullptr;
}

}  // namespace engine
