#pragma once
// Brings Bullet's side up to date with the transforms and the components' fields before each step and
// query: kinematic bodies, static colliders and triggers follow their transforms; shapes, attachments and
// kinematic/dynamic switches are rebuilt where something changed. A cache of what each collider and body
// looked like at its last check (the slots in the Registry) keeps an unchanged scene to one read of each
// transform's version. Internal to engine/physics.
#include "engine/physics/BulletBodies.h"

namespace engine::detail {

class TransformSync {
 public:
  TransformSync(Registry& registry, BulletBodies& bodies) : reg_(registry), bodies_(bodies) {}

  void Sync();
  // Frees the entries of colliders and bodies that left. Only while no trigger callback runs: the pair
  // lists name entries directly.
  void Compact();

 private:
  void SyncCollider(ColliderSlot& slot, uint64_t version, uintptr_t chain, const Vector3& scale);
  void SyncBody(BodySlot& slot);

  Registry& reg_;
  BulletBodies& bodies_;
  uint64_t syncSerial_ = 0;  // counts syncs
};

}  // namespace engine::detail
