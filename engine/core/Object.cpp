/*
 * Hands out the slots behind object handles and recycles them through a free list threaded through
 * the slots themselves. An object acquires a slot on construction and gives it back when it dies;
 * the generation then tells old references from those to the slot's next user. Index 0 is never
 * handed out, so it can also mark the end of the free list.
 */
#include "engine/core/Object.h"

#include <cassert>
#include <vector>

namespace engine::detail {

namespace {
struct Table {
  std::vector<HandleTable::Slot> slots = std::vector<HandleTable::Slot>(1);  // slot 0 is the empty reference
  uint32_t freeHead = 0;
};
// Never destroyed: objects that outlive static destruction still find their slots (and the inline lookup its
// storage).
Table& TheTable() {
  static Table* table = new Table;
  return *table;
}
}  // namespace

uint32_t HandleTable::Acquire(Object* object, uint32_t& generationOut) {
  Table& t = TheTable();
  uint32_t index;
  if (t.freeHead != 0) {
    index = t.freeHead;
    t.freeHead = t.slots[index].nextFree;
  } else {
    index = static_cast<uint32_t>(t.slots.size());
    t.slots.emplace_back();
    // Growing the vector may move its storage, so the copies that the inline Resolve reads must be
    // refreshed; reusing a free slot moves nothing.
    slots_ = t.slots.data();
    slotCount_ = static_cast<uint32_t>(t.slots.size());
  }
  Slot& s = t.slots[index];
  s.object = object;
  generationOut = s.generation;
  return index;
}

void HandleTable::Release(uint32_t index) {
  Table& t = TheTable();
  assert(index != 0 && index < t.slots.size() && "Releasing a handle that was never acquired");
  Slot& s = t.slots[index];
  s.object = nullptr;
  // Outdates every reference to the old object: after slot 5 goes from generation 1 to 2, a Ref
  // holding (5, 1) resolves to null even once the slot is reused.
  ++s.generation;
  s.nextFree = t.freeHead;
  t.freeHead = index;
}

}  // namespace engine::detail

namespace engine {

Object::Object() { handleIndex_ = detail::HandleTable::Acquire(this, handleGeneration_); }

Object::~Object() { ReleaseHandle(); }

void Object::ReleaseHandle() {
  // Lets the destructor run after an earlier release without putting the slot on the free list
  // twice.
  if (handleIndex_ == 0) return;
  detail::HandleTable::Release(handleIndex_);
  handleIndex_ = 0;
}

}  // namespace engine
