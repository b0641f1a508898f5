#pragma once
// Two touching colliders, at least one a trigger. Internal to engine/physics.
#include "engine/physics/WorldRecords.h"

#include <cstdint>

namespace engine::detail {

// Their ids order pairs and dispatch (smaller first); the entries are read directly, which spares a lookup
// per side and per callback: an entry outlives its collider until the sync that compacts it, and that sync
// first drops every pair that names it.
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

}  // namespace engine::detail
