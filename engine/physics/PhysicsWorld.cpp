#include "engine/physics/PhysicsWorld.h"

#include "engine/physics/BulletBodies.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RayQueries.h"
#include "engine/physics/TransformSync.h"
#include "engine/physics/TriggerDispatch.h"
#include "engine/physics/TriggerListeners.h"
#include "engine/physics/TriggerSearch.h"

#include <cassert>

namespace engine {

using detail::BodyEntry;
using detail::BodySlot;
using detail::ColliderEntry;
using detail::ColliderSlot;

struct PhysicsWorld::Impl {
  // Declared in construction order: each concern works on the ones above it.
  detail::Registry registry;
  detail::BulletBodies bodies{registry};
  detail::TransformSync sync{registry, bodies};
  detail::TriggerListeners listeners;
  detail::TriggerSearch search{registry, bodies, listeners};
  detail::TriggerDispatch dispatch{listeners};

  Impl() {
    // A step that runs no substep collides nothing and leaves the last answer standing.
    bodies.world().afterCollisionDetection = [this] { search.Find(dispatch.overlapping()); };
  }

  // Freeing what left walks every record: it waits until the dead are a good part of them (every pass skips
  // a dead record meanwhile), or a level that collects a pickup every frame would walk them all every step.
  static constexpr size_t kMinDeadToCompact = 64;

  void Sync() {
    const size_t records = registry.colliders.size() + registry.bodies.size();
    if (registry.haveDead && !dispatch.busy() && registry.deadCount >= kMinDeadToCompact &&
        registry.deadCount * 8 >= records) {
      // A pair whose collider left the world ends without an exit, so it can go now.
      dispatch.DropDead();
      search.DropDead();
      sync.Compact();
    }
    sync.Sync();
  }
};

PhysicsWorld::PhysicsWorld(Scene& scene) : SceneSystem(scene), impl_(std::make_unique<Impl>()) {}

PhysicsWorld::~PhysicsWorld() {
  // Components still registered (a world torn down before its objects) must not point at us.
  for (auto& e : impl_->registry.colliders)
    if (!e->dead) *e->link = detail::ColliderLink{};
  for (auto& b : impl_->registry.bodies)
    if (!b->dead) {
      b->state->world = nullptr;
      b->state->entry = nullptr;
    }
}

void PhysicsWorld::OnPhysicsStep(float fixedDeltaTime) {
  if (fixedDeltaTime <= 0.f) return;
  Impl& w = *impl_;
  w.Sync();
  w.bodies.ApplyForces(gravity_);
  w.bodies.Step(fixedDeltaTime);
  w.bodies.WriteBack();
  w.dispatch.Dispatch(w.search.found());
}

void PhysicsWorld::SyncTransforms() {
  impl_->Sync();
  impl_->bodies.UpdateAabbs();
}

bool PhysicsWorld::Raycast(const Ray& ray, float maxDistance, int layerMask, RaycastHit& hit, bool hitTriggers) {
  if (!(maxDistance > 0.f)) return false;
  SyncTransforms();  // a ray right after code moved something must see it there
  return detail::CastRay(impl_->bodies, ray, std::min(maxDistance, Physics::kMaxRayDistance), layerMask, hitTriggers,
                         hit);
}

size_t PhysicsWorld::colliderCount() const { return impl_->registry.liveColliders; }

size_t PhysicsWorld::simulatedBodyCount() const {
  size_t n = 0;
  for (const auto& b : impl_->registry.bodies) n += !b->dead && !b->fellOut;
  return n;
}

size_t PhysicsWorld::touchingTriggerPairCount() const { return impl_->dispatch.overlapping().size(); }

size_t PhysicsWorld::testedTriggerPairCount() const { return impl_->search.testedCount(); }

bool PhysicsWorld::IsSimulated(const detail::BodyState& state) const { return state.entry && !state.entry->fellOut; }

bool PhysicsWorld::ReadVelocities(const detail::BodyState& state, Vector3& linear, Vector3& angular) const {
  const BodyEntry* b = state.entry;
  if (!b || !b->inWorld) return false;
  linear = detail::FromBt(b->body->getLinearVelocity());
  angular = detail::FromBt(b->body->getAngularVelocity());
  return true;
}

void PhysicsWorld::Add(Collider& collider, detail::ColliderLink& link) {
  assert(!link.entry && "Collider registered twice");
  if (link.entry) return;
  detail::Registry& r = impl_->registry;
  auto entry = std::make_unique<ColliderEntry>();
  entry->collider = &collider;
  entry->transform = &collider.transform();
  entry->link = &link;
  entry->id = r.nextId++;
  link = detail::ColliderLink{this, entry.get()};
  ++r.liveColliders;
  entry->slot = r.colliderSlots.size();
  ColliderSlot& slot = r.colliderSlots.emplace_back();
  slot.collider = &collider;
  slot.transform = entry->transform;
  slot.version = ~uint64_t{0};  // never a transform's version: the first sync checks it in full
  slot.entry = entry.get();
  r.colliders.push_back(std::move(entry));
}

void PhysicsWorld::Remove(detail::ColliderLink& link) {
  ColliderEntry* e = link.entry;
  if (!e) return;
  detail::Registry& r = impl_->registry;
  impl_->bodies.Detach(*e);
  e->btShape.reset();
  e->dead = true;
  r.colliderSlots[e->slot].dead = true;
  --r.liveColliders;
  r.haveDead = true;
  ++r.deadCount;
  link = detail::ColliderLink{};
}

void PhysicsWorld::Add(Rigidbody& body, detail::BodyState& state) {
  assert(!state.entry && "Rigidbody registered twice");
  if (state.entry) return;
  detail::Registry& r = impl_->registry;
  auto entry = std::make_unique<BodyEntry>();
  entry->rb = &body;
  entry->state = &state;
  entry->transform = &body.transform();
  state.world = this;
  state.entry = entry.get();
  const bool first = r.bodyByTransform.emplace(&body.transform(), entry.get()).second;
  assert(first && "One Rigidbody per scene object");
  (void)first;
  entry->slot = r.bodySlots.size();
  BodySlot& slot = r.bodySlots.emplace_back();
  slot.transform = entry->transform;
  slot.entry = entry.get();
  r.bodies.push_back(std::move(entry));
  ++r.bodyEpoch;
}

void PhysicsWorld::Touch(detail::BodyState& state) {
  if (state.entry) impl_->registry.bodySlots[state.entry->slot].simple = false;
}

void PhysicsWorld::Remove(detail::BodyState& state) {
  BodyEntry* b = state.entry;
  if (!b) return;
  detail::Registry& r = impl_->registry;
  impl_->bodies.TakeOutOfWorld(*b);
  // Its colliders become static (or join an outer body) at the next sync.
  while (!b->members.empty()) impl_->bodies.Detach(*b->members.back());
  if (auto it = r.bodyByTransform.find(b->transform); it != r.bodyByTransform.end() && it->second == b)
    r.bodyByTransform.erase(it);
  b->dead = true;
  r.bodySlots[b->slot].dead = true;
  r.haveDead = true;
  ++r.deadCount;
  // The epoch stays: only the body's own members could find another body now, and each was detached above,
  // which sends it through the full check. Moving the epoch would send every collider there, and a level
  // that collects a pickup every frame would check them all in full every step.
  state.world = nullptr;
  state.entry = nullptr;
}

}  // namespace engine
