#pragma once
// The physics world's own records of its colliders and bodies, shared by the files that carry its concerns
// (BulletBodies, TransformSync, TriggerSearch, TriggerDispatch, RayQueries). Internal to engine/physics:
// it includes Bullet, so no public header includes it.
#include "engine/core/Transform.h"
#include "engine/physics/BodyState.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ShapeOverlap.h"

#include <btBulletDynamicsCommon.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace engine {

class Rigidbody;

namespace detail {

// How a collider is represented in Bullet.
enum class Role : uint8_t {
  None,      // not placed yet (or being moved between representations)
  Trigger,   // placed from its transform; a Bullet object only in the ray world, made when a ray asks
  Static,    // its own static collision object, placed from its transform
  BodyPart,  // a child shape of its rigid body's compound
};

struct BodyEntry;

// Aligned to a cache line, with what the trigger search reads of every trigger at every step in the first
// one: a dense track holds thousands of triggers, and the search's walk over them is bound by memory.
struct alignas(64) ColliderEntry {
  Role role = Role::None;
  // A trigger the sync moved keeps its centre and rotation here, and `pose` is made from them only when
  // read (PlacedPose below): most triggers of a step are never looked at that closely.
  bool poseDue = false;
  // Who hears its pairs (TriggerListeners), and what that answer was worked out from.
  uint8_t hears = 0;
  uint8_t searchedHears = 0;  // the answer the last search went by
  Vector3 dueCentre{0, 0, 0};
  uint64_t hearsEpoch = 0;
  BodyEntry* body = nullptr;  // the rigid body it belongs to (any role), null when static
  ColliderShape shape{};
  Collider* collider = nullptr;
  const Transform* transform = nullptr;  // the collider's, cached: it lives as long as the component
  ColliderLink* link = nullptr;          // the collider's registration, cleared when the world goes first
  uint64_t id = 0;  // registration serial: orders pairs and dispatch; a re-enabled collider gets a new one
  std::unique_ptr<btCollisionShape> btShape;
  std::unique_ptr<btCollisionObject> object;  // Static: in the stepped world; Trigger: in the ray world
  btTransform partLocal = btTransform::getIdentity();  // BodyPart: its pose in the body's frame
  uintptr_t chain = 0;       // signature of the ancestry `body` was resolved for
  uint64_t epoch = 0;        // body registry epoch `body` was resolved in
  uint64_t poseVersion = 0;  // transform version last placed (own objects)
  size_t slot = 0;           // its ColliderSlot
  // Triggers and static colliders: where the collider stands.
  btTransform pose = btTransform::getIdentity();
  Quaternion dueRotation{1, 0, 0, 0};
  // The trigger search's view of it: the shape and box where the search placed it, the pose that was, the
  // search that placed it and the last search at which its place differed from the one before.
  PlacedShape placedShape{};
  Vector3 boxLo{0, 0, 0};
  Vector3 boxHi{0, 0, 0};
  btTransform placedPose = btTransform::getIdentity();
  bool hasPlacedPose = false;
  bool finiteBox = false;  // a box with a coordinate that is not finite overlaps nothing
  uint64_t placedAt = 0;
  uint64_t movedAt = 0;
  uint64_t deafAt = 0;    // the last search that found it a trigger nobody hears
  uint64_t listedAt = 0;  // the last search that kept it in its sorted list of those
  uint64_t hearsLearned = ~uint64_t{0};
  uint64_t hearsOwnVersion = 0;
  const SceneObject* hearsBodyObject = nullptr;
  uint64_t hearsBodyVersion = 0;
  bool placed = false;
  bool dead = false;
};
static_assert(offsetof(ColliderEntry, shape) + offsetof(ColliderShape, radius) + sizeof(float) <= 64,
              "what the trigger search reads of every trigger fits its first cache line");

struct BodyEntry {
  Rigidbody* rb = nullptr;
  BodyState* state = nullptr;      // the Rigidbody's record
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
  // The collider's designer fields at the last full check, and whether the shape built from them and the
  // scale compare equal to themselves (one with a NaN never does, so it goes through the full check every
  // time).
  ColliderFields fields{};
  bool comparable = false;
  bool valid = false;  // cleared whenever the collider's representation changes
  bool dead = false;   // its entry's flag, kept here so that the sync's walk never reads the entry for it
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
  bool dead = false;  // its entry's flag, as in ColliderSlot
};

// Every collider and body the world knows, in registration order. Entries of colliders and bodies that
// left are marked dead and freed at the next sync that no trigger callback is running through.
struct Registry {
  std::vector<std::unique_ptr<ColliderEntry>> colliders;
  std::vector<std::unique_ptr<BodyEntry>> bodies;
  std::vector<ColliderSlot> colliderSlots;  // parallel to `colliders`
  std::vector<BodySlot> bodySlots;          // parallel to `bodies`
  // The colliders attached as triggers, in registration order: the trigger search walks these.
  std::vector<ColliderEntry*> triggers;
  std::vector<BodyEntry*> dynamics;  // dynamic bodies in the simulation, registration order: Build and TakeOutOfWorld keep it
  std::unordered_map<const Transform*, BodyEntry*> bodyByTransform;  // lookups only
  size_t liveColliders = 0;
  uint64_t nextId = 1;
  uint64_t bodyEpoch = 1;  // moves on when a body joins (one that leaves detaches its members instead)
  bool haveDead = false;
  size_t deadCount = 0;  // colliders and bodies that left since the last compaction
  uint64_t attachSerial = 0;  // moves on whenever a collider takes or leaves a representation
  // The colliders that took or left a representation, one for each move of attachSerial that the world's
  // own calls made, so the trigger search can update its list of solids by them alone; it empties the list.
  std::vector<ColliderEntry*> attachChanged;

  // A collider takes or leaves a representation: the serial moves on and the collider is noted for the
  // trigger search. A list that grows past the colliders there are (no search ran for long) is dropped: the
  // search then walks them all.
  void NoteAttachChange(ColliderEntry& e) {
    ++attachSerial;
    if (attachChanged.size() > colliders.size()) attachChanged.clear();
    attachChanged.push_back(&e);
  }

  uint64_t& PoseVersion(const BodyEntry& b) { return bodySlots[b.slot].poseVersion; }
  BodyEntry* FindBody(const Transform& t) const {
    for (const Transform* p = &t; p; p = p->parent())
      if (auto it = bodyByTransform.find(p); it != bodyByTransform.end()) return it->second;
    return nullptr;
  }
};

// Conversions and poses, shared by the files above.
inline btVector3 ToBt(const Vector3& v) { return {v.x, v.y, v.z}; }
inline btQuaternion ToBt(const Quaternion& q) { return {q.x, q.y, q.z, q.w}; }
inline Vector3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline Quaternion FromBt(const btQuaternion& q) { return Quaternion(q.w(), q.x(), q.y(), q.z()); }

inline btTransform Pose(const Vector3& position, const Quaternion& rotation) {
  return btTransform(ToBt(rotation), ToBt(position));
}

// A trigger's or static collider's pose, made now if the sync left it due. Every reader of a trigger's
// `pose` goes through this (or PlacedCentre): the trigger search, and the ray world's objects.
inline const btTransform& PlacedPose(ColliderEntry& e) {
  if (e.poseDue) {
    e.pose = Pose(e.dueCentre, e.dueRotation);
    e.poseDue = false;
  }
  return e.pose;
}
inline Vector3 PlacedCentre(const ColliderEntry& e) { return e.poseDue ? e.dueCentre : FromBt(e.pose.getOrigin()); }

// World position and rotation; a root's are its local ones, which spares building its whole matrix (with
// scale) that the physics never needs.
inline void WorldPose(const Transform& t, Vector3& position, Quaternion& rotation) {
  if (!t.parent()) {
    position = t.localPosition();
    rotation = t.localRotation();
    return;
  }
  position = t.position();
  rotation = t.rotation();
}

inline btTransform ObjectPose(const Transform& t) {
  Vector3 position;
  Quaternion rotation;
  WorldPose(t, position, rotation);
  return Pose(position, rotation);
}

inline btTransform ColliderPose(const Transform& t, const Vector3& offset) {
  Vector3 position;
  Quaternion rotation;
  WorldPose(t, position, rotation);
  return Pose(position + rotation * offset, rotation);
}

inline btTransform ColliderPose(const ColliderEntry& e) { return ColliderPose(*e.transform, e.shape.offset); }

// Sizes below this are raised to it, in Bullet's shapes and in the trigger tests alike.
inline constexpr float kMinExtent = 1e-4f;

// Tags of the Bullet objects' user index: what their user pointer points at.
inline constexpr int kTagCollider = 1;  // a ColliderEntry: a static collider's or a trigger's own object
inline constexpr int kTagBody = 2;      // a BodyEntry

// The collider behind one side of a contact or ray hit: the object itself, or the compound child `index`.
inline ColliderEntry* EntryOf(const btCollisionObject* o, int index) {
  if (o->getUserIndex() != kTagBody) return static_cast<ColliderEntry*>(o->getUserPointer());
  const auto* b = static_cast<const BodyEntry*>(o->getUserPointer());
  if (!b->compound || index < 0 || index >= b->compound->getNumChildShapes()) return nullptr;
  return static_cast<ColliderEntry*>(b->compound->getChildShape(index)->getUserPointer());
}

}  // namespace detail
}  // namespace engine
