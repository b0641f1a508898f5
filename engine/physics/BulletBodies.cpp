#include "engine/physics/BulletBodies.h"

#include "engine/physics/Rigidbody.h"

#include <algorithm>
#include <cstring>

namespace engine::detail {

namespace {

// The ray world's objects are in every group: its overlap filter rejects every pair anyway.
constexpr int kRayGroup = btBroadphaseProxy::AllFilter;
constexpr int kRayMask = btBroadphaseProxy::AllFilter;

int Depth(const Transform& t) {
  int d = 0;
  for (const Transform* p = t.parent(); p; p = p->parent()) ++d;
  return d;
}

// Lists of colliders kept in registration order: a dense track holds thousands of triggers, and one
// changes its role every time an object drops.
bool ById(const ColliderEntry* a, const ColliderEntry* b) { return a->id < b->id; }

void InsertById(std::vector<ColliderEntry*>& list, ColliderEntry& e) {
  list.insert(std::lower_bound(list.begin(), list.end(), &e, ById), &e);
}

// Bodies in registration order: slots keep that order through compaction.
bool BySlot(const BodyEntry* a, const BodyEntry* b) { return a->slot < b->slot; }

void EraseById(std::vector<ColliderEntry*>& list, ColliderEntry& e) {
  const auto at = std::lower_bound(list.begin(), list.end(), &e, ById);
  if (at != list.end() && *at == &e) list.erase(at);
}

bool SameBits(const btMatrix3x3& a, const btMatrix3x3& b) { return std::memcmp(&a, &b, sizeof(btMatrix3x3)) == 0; }

bool SameBits(btScalar a, btScalar b) { return std::memcmp(&a, &b, sizeof(btScalar)) == 0; }

}  // namespace

// Bullet's loop, in its order, over the bodies it would save. A body that did not turn gets the linear
// velocity by Bullet's formula ((to - from) times the reciprocal of the step, lane by lane) and the angular
// one Bullet worked out for the same rotation and step before; any other body is Bullet's own call.
void SteppedWorld::saveKinematicState(btScalar timeStep) {
  for (int i = 0; i < m_collisionObjects.size(); ++i) {
    btRigidBody* body = btRigidBody::upcast(m_collisionObjects[i]);
    if (!body || body->getActivationState() == ISLAND_SLEEPING || !body->isKinematicObject()) continue;
    const btTransform& from = body->getInterpolationWorldTransform();
    const btTransform& to = body->getWorldTransform();
    const bool unturned = timeStep != 0 && !body->getMotionState() && SameBits(from.getBasis(), to.getBasis());
    const Turn* known = nullptr;
    for (size_t t = 0; unturned && t < turnCount_ && !known; ++t)
      if (SameBits(turns_[t].timeStep, timeStep) && SameBits(turns_[t].rotation, to.getBasis())) known = &turns_[t];
    if (!known) {
      body->saveKinematicState(timeStep);
      if (unturned) {
        Turn& turn = turns_[nextTurn_];
        nextTurn_ = (nextTurn_ + 1) % kTurns;
        turnCount_ = std::max(turnCount_, nextTurn_ == 0 ? kTurns : nextTurn_);
        turn.rotation = body->getWorldTransform().getBasis();
        turn.timeStep = timeStep;
        turn.angularVelocity = body->getAngularVelocity();
      }
      continue;
    }
    ++knownTurns_;
    const btScalar reciprocal = btScalar(1) / timeStep;
    const btVector3& p0 = from.getOrigin();
    const btVector3& p1 = to.getOrigin();
    const btVector3 linear((p1.x() - p0.x()) * reciprocal, (p1.y() - p0.y()) * reciprocal,
                           (p1.z() - p0.z()) * reciprocal);
    body->setLinearVelocity(linear);
    body->setAngularVelocity(known->angularVelocity);
    body->setInterpolationLinearVelocity(linear);
    body->setInterpolationAngularVelocity(known->angularVelocity);
    body->setInterpolationWorldTransform(to);
  }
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

BulletBodies::BulletBodies(Registry& registry) : reg_(registry) {
  world_.setGravity(btVector3(0, 0, 0));  // per body, from the world's gravity and useGravity
  // A moved proxy looks for its new pairs at once, down the tree (Bullet's default). Deferring that to one
  // search of all moved proxies against each other costs a walk of their whole tree every step, which at
  // thousands of moving bodies (a dense track) weighs more than a query per proxy.
  broadphase_.m_deferedcollide = false;
  triggerBroadphase_.getOverlappingPairCache()->setOverlapFilterCallback(&noPairs_);
  // The ray world has no pairs: its proxies only need their boxes, brought up to date when a ray asks.
  triggerBroadphase_.m_deferedcollide = true;
}

BulletBodies::~BulletBodies() {
  for (auto& e : reg_.colliders)
    if (e->object) WorldOf(*e).removeCollisionObject(e->object.get());
  for (auto& b : reg_.bodies)
    if (b->inWorld) world_.removeRigidBody(b->body.get());
}

btCollisionWorld& BulletBodies::WorldOf(const ColliderEntry& e) {
  return e.role == Role::Trigger ? static_cast<btCollisionWorld&>(triggerWorld_) : world_;
}

// Triggers join the ray world when a ray first asks for them: most scenes never cast one, and a whole
// finish zone switched on at once would otherwise insert a hundred boxes into a tree in one frame.
void BulletBodies::PlaceRayObjects() {
  if (triggersPending_) {
    for (ColliderEntry* e : reg_.triggers) {
      if (e->object) continue;
      MakeOwnObject(*e);
      triggerWorld_.addCollisionObject(e->object.get(), kRayGroup, kRayMask);
    }
    triggersPending_ = false;
  }
  for (ColliderEntry* e : reg_.triggers) e->object->setWorldTransform(PlacedPose(*e));
  triggerWorld_.updateAabbs();
}

void BulletBodies::TakeOutOfWorld(BodyEntry& b) {
  if (!b.inWorld) return;
  // Out of the simulation the body keeps the velocities it had.
  BodyState& s = *b.state;
  if (!s.velocitySet) s.velocity = FromBt(b.body->getLinearVelocity());
  if (!s.angularVelocitySet) s.angularVelocity = FromBt(b.body->getAngularVelocity());
  world_.removeRigidBody(b.body.get());
  b.inWorld = false;
  reg_.bodySlots[b.slot].simple = false;
  if (!b.builtKinematic) {
    const auto at = std::lower_bound(reg_.dynamics.begin(), reg_.dynamics.end(), &b, BySlot);
    if (at != reg_.dynamics.end() && *at == &b) reg_.dynamics.erase(at);
  }
}

std::unique_ptr<btCollisionShape> BulletBodies::BuildShape(const ColliderShape& s) {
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

// Takes a collider out of its current representation (its shape object stays with it).
void BulletBodies::Detach(ColliderEntry& e) {
  reg_.colliderSlots[e.slot].valid = false;
  reg_.NoteAttachChange(e);
  if (e.body) reg_.bodySlots[e.body->slot].simple = false;
  if (e.role == Role::Trigger) EraseById(reg_.triggers, e);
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
  e.hearsEpoch = 0;  // who hears it may change with its body
  e.placed = false;
  e.hasPlacedPose = false;  // the trigger search sees it anew
}

void BulletBodies::Attach(ColliderEntry& e, Role role, BodyEntry* body) {
  reg_.colliderSlots[e.slot].valid = false;
  reg_.NoteAttachChange(e);
  e.role = role;
  e.body = body;
  e.hearsEpoch = 0;  // who hears it may change with its body
  e.hasPlacedPose = false;
  if (body) {
    body->members.push_back(&e);
    reg_.bodySlots[body->slot].simple = false;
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
    triggersPending_ = true;
    InsertById(reg_.triggers, e);
  } else {
    MakeOwnObject(e);
    world_.addCollisionObject(e.object.get(), kFixedGroup, kFixedMask);
  }
}

// The Bullet object of a trigger or static collider, at its pose.
void BulletBodies::MakeOwnObject(ColliderEntry& e) {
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

btTransform BulletBodies::PartLocal(const BodyEntry& b, const ColliderEntry& e) const {
  const Transform& ct = *e.transform;
  const Transform& bt = *b.transform;
  if (&ct == &bt) return btTransform(btQuaternion::getIdentity(), ToBt(e.shape.offset));
  const Quaternion inverse = glm::inverse(bt.rotation());
  const Quaternion rotation = ct.rotation();
  const Vector3 worldCenter = ct.position() + rotation * e.shape.offset;
  return Pose(inverse * (worldCenter - bt.position()), glm::normalize(inverse * rotation));
}

void BulletBodies::NoteBuilt(BodyEntry& b, bool kinematic, float mass) {
  reg_.PoseVersion(b) = b.transform->version();
  b.builtKinematic = kinematic;
  b.builtMass = mass;
  b.built = true;
}

void BulletBodies::Build(BodyEntry& b) {
  TakeOutOfWorld(b);
  BodyState& s = *b.state;
  const Transform& t = *b.transform;
  if (s.isKinematic && b.parts.empty() && !b.body) {
    // A kinematic body without solid shapes has nothing to simulate, and most never get any: every track
    // object's triggers ride on one, and a dense track holds thousands. Its Bullet side is made the first
    // time it has something to simulate, as it would have been set up then.
    b.partsDirty = false;
    NoteBuilt(b, true, s.mass);
    return;
  }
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
    // A new body stands where its transform is before it is set up: a kinematic body's velocity in its
    // first step comes from where it stood, and from the origin it would be a jump across the world.
    b.body->setWorldTransform(ObjectPose(t));
  }
  btRigidBody& body = *b.body;
  const bool kinematic = s.isKinematic;
  const float mass = s.mass;
  if (kinematic) {
    // setMassProps(0) marks the body static; a kinematic one must be kinematic and never sleep.
    body.setMassProps(0, btVector3(0, 0, 0));
    body.setCollisionFlags((body.getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                           btCollisionObject::CF_KINEMATIC_OBJECT);
    body.forceActivationState(DISABLE_DEACTIVATION);
  } else {
    if (b.built && b.builtKinematic) {
      s.ClearPushes();  // pushes on a kinematic body do nothing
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
  NoteBuilt(b, kinematic, mass);
  // A kinematic body without solid shapes has nothing to simulate; its triggers stand on their own.
  if (kinematic && !b.parts.empty()) {
    world_.addRigidBody(&body, kFixedGroup, kFixedMask);
    b.inWorld = true;
  } else if (!kinematic) {
    world_.addRigidBody(&body, kDynamicGroup, kDynamicMask);
    b.inWorld = true;
    reg_.dynamics.insert(std::lower_bound(reg_.dynamics.begin(), reg_.dynamics.end(), &b, BySlot), &b);
  }
}

// Right before the step: a force added before a call that runs no substep would be lost.
void BulletBodies::ApplyForces(const Vector3& gravity) {
  const btVector3 g = ToBt(gravity);
  for (BodyEntry* b : reg_.dynamics) {
    BodyState& s = *b->state;
    btRigidBody& body = *b->body;
    body.setGravity(s.useGravity ? g : btVector3(0, 0, 0));
    if (!s.Pushed()) continue;
    body.applyCentralForce(ToBt(s.force));
    body.applyTorque(ToBt(s.torque));
    body.setLinearVelocity(body.getLinearVelocity() + ToBt(s.deltaVelocity));
    body.activate(true);
    s.ClearPushes();
  }
}

void BulletBodies::WriteBack() {
  // Parents before children, so a child body's world pose is not dragged by its parent's write.
  writeOrder_.clear();
  bool nested = false;
  for (BodyEntry* b : reg_.dynamics) {
    const int depth = Depth(*b->transform);
    nested |= depth > 0;
    writeOrder_.emplace_back(depth, b);
  }
  if (nested)
    std::stable_sort(writeOrder_.begin(), writeOrder_.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
  for (auto& [depth, entry] : writeOrder_) {
    BodyEntry& b = *entry;
    const btTransform& pose = b.body->getWorldTransform();
    Transform& t = *b.transform;
    t.SetPositionAndRotation(FromBt(pose.getOrigin()), FromBt(pose.getRotation()));
    reg_.PoseVersion(b) = t.version();
    if (pose.getOrigin().y() < kKillDepth) {
      TakeOutOfWorld(b);
      b.fellOut = true;
    }
  }
}

}  // namespace engine::detail
