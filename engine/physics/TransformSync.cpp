#include "engine/physics/TransformSync.h"

#include "engine/physics/Rigidbody.h"

#include <algorithm>

namespace engine::detail {

namespace {

// Changes whenever the chain of ancestors changes (a reparent anywhere above the collider).
uintptr_t ChainOf(const Transform& t) {
  uintptr_t h = 0;
  for (const Transform* p = t.parent(); p; p = p->parent())
    h = (h * 1000003u) ^ reinterpret_cast<uintptr_t>(p);
  return h;
}

int64_t OwnBodySlot(const ColliderEntry& e) {
  if (e.role != Role::BodyPart || e.transform != e.body->transform) return -1;
  return static_cast<int64_t>(e.body->slot);
}

// A body whose only change is its transform's: it follows it.
void FollowTransform(btRigidBody& body, bool kinematic, const Transform& t) {
  if (kinematic) {
    body.setWorldTransform(ObjectPose(t));  // Bullet derives the kinematic velocity from the move
  } else {
    body.setCenterOfMassTransform(ObjectPose(t));  // teleport, velocity kept
    body.activate(true);
  }
}

void FollowTransform(BodySlot& slot, uint64_t version) {
  FollowTransform(*slot.body, slot.kinematic, *slot.transform);
  slot.poseVersion = version;
}

// A body that fell out of the world waits there, dynamic and unmoved by code, for no more than this look:
// the piles that dropped off the track's end hold hundreds.
bool StaysFallen(const BodySlot& slot) {
  const BodyEntry& b = *slot.entry;
  return b.fellOut && !b.state->isKinematic && slot.transform->version() == slot.poseVersion;
}

}  // namespace

void TransformSync::Compact() {
  std::erase_if(reg_.colliderSlots, [](const ColliderSlot& s) { return s.dead; });
  std::erase_if(reg_.bodySlots, [](const BodySlot& s) { return s.dead; });
  std::erase_if(reg_.colliders, [](const auto& e) { return e->dead; });
  std::erase_if(reg_.bodies, [](const auto& b) { return b->dead; });
  for (size_t i = 0; i < reg_.colliderSlots.size(); ++i) reg_.colliderSlots[i].entry->slot = i;
  for (size_t i = 0; i < reg_.bodySlots.size(); ++i) reg_.bodySlots[i].entry->slot = i;
  for (ColliderSlot& s : reg_.colliderSlots) s.ownBody = OwnBodySlot(*s.entry);
  reg_.haveDead = false;
  reg_.deadCount = 0;
}

// The full check of one collider: attachment, role, shape and, for its own object, pose.
void TransformSync::SyncCollider(ColliderSlot& slot, uint64_t version, uintptr_t chain, const Vector3& scale) {
  ColliderEntry& e = *slot.entry;
  const Collider& c = *e.collider;
  BodyEntry* body = e.body;
  if (e.role == Role::None || chain != e.chain || e.epoch != reg_.bodyEpoch) {
    body = reg_.FindBody(*e.transform);
    e.chain = chain;
    e.epoch = reg_.bodyEpoch;
  }
  const Role role = c.isTrigger ? Role::Trigger : body ? Role::BodyPart : Role::Static;
  const ColliderShape shape = c.worldShape(scale);
  const bool shapeChanged = !e.btShape || !(shape == e.shape);
  if (role != e.role || body != e.body || shapeChanged) {
    bodies_.Detach(e);
    if (shapeChanged) {
      e.shape = shape;
      e.btShape = BulletBodies::BuildShape(shape);
      e.btShape->setUserPointer(&e);
    }
    bodies_.Attach(e, role, body);  // places its own object, if it has one
    e.poseDue = false;
  } else if ((e.role == Role::Trigger || e.role == Role::Static) && (!e.placed || version != e.poseVersion)) {
    // Triggers and static colliders follow their transforms.
    e.pose = ColliderPose(e);
    e.poseDue = false;
    if (e.role == Role::Static) e.object->setWorldTransform(e.pose);
    e.poseVersion = version;
    e.placed = true;
  }
  // A trigger's ray object, if a ray made one, is placed when a ray asks.
  slot.object = e.role == Role::Static ? e.object.get() : nullptr;
  slot.ownPose = e.role == Role::Trigger || e.role == Role::Static;
  slot.ownBody = OwnBodySlot(e);
  slot.version = version;
  slot.epoch = reg_.bodyEpoch;
  slot.chain = chain;
  slot.shape = e.shape;
  slot.scale = scale;
  slot.fields = c.fields();
  slot.comparable = e.shape == e.shape && scale == scale;
  slot.valid = true;
}

// The full check of one body: kinematic/dynamic switches, mass, parts, poses and velocities set by code.
void TransformSync::SyncBody(BodySlot& slot) {
  BodyEntry& b = *slot.entry;
  BodyState& s = *b.state;
  const Transform& t = *b.transform;
  const uint64_t version = t.version();
  const bool kinematic = s.isKinematic;
  bool rebuild = !b.built || b.partsDirty || kinematic != b.builtKinematic || (!kinematic && s.mass != b.builtMass);
  if (b.fellOut) {
    // The sync passes over a fallen body that stays out (StaysFallen): this one was moved back by code, or
    // made kinematic, and rejoins.
    b.fellOut = false;
    rebuild = true;
  }
  if (rebuild) {
    bodies_.Build(b);
  } else if (version != slot.poseVersion) {
    if (b.body) FollowTransform(*b.body, kinematic, t);
    slot.poseVersion = version;
  }
  bool partsOnOwnTransform = true;
  for (ColliderEntry* part : b.parts) {
    if (part->transform == &t) continue;  // its offset is part of its shape
    partsOnOwnTransform = false;
    const btTransform local = bodies_.PartLocal(b, *part);
    if (local == part->partLocal) continue;
    part->partLocal = local;
    for (int i = 0; i < b.compound->getNumChildShapes(); ++i)
      if (b.compound->getChildShape(i) == part->btShape.get()) b.compound->updateChildTransform(i, local);
  }
  // A body not made yet has no velocity to keep: the one it is made with is at rest, as a kinematic body let
  // loose starts.
  if (s.velocitySet) {
    if (b.body) {
      b.body->setLinearVelocity(ToBt(s.velocity));
      b.body->activate(true);
    }
    s.velocitySet = false;
  }
  if (s.angularVelocitySet) {
    if (b.body) {
      b.body->setAngularVelocity(ToBt(s.angularVelocity));
      b.body->activate(true);
    }
    s.angularVelocitySet = false;
  }
  slot.body = b.body.get();
  slot.kinematic = b.builtKinematic;
  // Parts on other transforms move with their own transforms, so those bodies keep the full check.
  slot.simple = b.built && !b.fellOut && !b.partsDirty && partsOnOwnTransform;
}

void TransformSync::Sync() {
  ++syncSerial_;
  const size_t colliderCount = reg_.colliderSlots.size();
  for (size_t i = 0; i < colliderCount; ++i) {
    ColliderSlot& slot = reg_.colliderSlots[i];
    if (slot.dead) continue;  // only while triggers are told: compacted after
    const Transform& t = *slot.transform;
    // Most colliders sit on objects at the root, whose version, ancestry and scale are their own: no walk.
    const bool root = !t.parent();
    const uint64_t version = root ? t.ownVersion() : t.version();
    const bool moved = version != slot.version;
    // An unmoved transform keeps its ancestry and scale (the very bits: no need to compare them); a moved
    // one is checked for both.
    const uintptr_t chain = !moved ? slot.chain : root ? uintptr_t{0} : ChainOf(t);
    const Vector3 scale = !moved ? slot.scale : root ? t.localScale() : t.lossyScale();
    // The fields' bits as they were under an equal scale give an equal shape: it is not computed again.
    const bool same = slot.valid && slot.epoch == reg_.bodyEpoch &&
                      (!moved || (chain == slot.chain && scale == slot.scale)) && slot.comparable &&
                      slot.collider->FieldsAre(slot.fields);
    if (!same) {
      SyncCollider(slot, version, chain, scale);
      continue;
    }
    if (slot.ownBody >= 0) {
      BodySlot& body = reg_.bodySlots[static_cast<size_t>(slot.ownBody)];
      if (body.simple) {
        if (version != body.poseVersion) FollowTransform(body, version);
        body.syncedAt = syncSerial_;
      }
    }
    if (!moved) continue;
    slot.version = version;
    if (slot.ownPose) {
      // Triggers and static colliders follow their transforms: a static one's object at once, a trigger
      // when something reads where it stands.
      ColliderEntry& e = *slot.entry;
      if (slot.object) {
        e.pose = ColliderPose(t, slot.shape.offset);
        slot.object->setWorldTransform(e.pose);
      } else {
        Vector3 position;
        WorldPose(t, position, e.dueRotation);
        e.dueCentre = position + e.dueRotation * slot.shape.offset;
        e.poseDue = true;
      }
      e.poseVersion = version;
    }
  }
  for (BodySlot& slot : reg_.bodySlots) {
    if (slot.dead) continue;
    if (!slot.simple) {
      if (StaysFallen(slot)) continue;
      SyncBody(slot);
      continue;
    }
    // A body with nothing to simulate has no Bullet side to follow its transform.
    if (slot.syncedAt == syncSerial_ || !slot.body) continue;
    // Skipping an unmoved body is what keeps a large, mostly idle scene cheap.
    const uint64_t version = slot.transform->version();
    if (version != slot.poseVersion) FollowTransform(slot, version);
  }
}

}  // namespace engine::detail
