#include "engine/core/Object.h"

#include <cassert>
#include <vector>

namespace engine::detail {

namespace {
struct Slot {
  Object* object = nullptr;
  uint32_t generation = 1;
  uint32_t nextFree = 0;
};
struct Table {
  std::vector<Slot> slots = std::vector<Slot>(1);  // slot 0 is the empty reference
  uint32_t freeHead = 0;
};
Table& TheTable() {
  static Table table;
  return table;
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
  ++s.generation;
  s.nextFree = t.freeHead;
  t.freeHead = index;
}

Object* HandleTable::Resolve(uint32_t index, uint32_t generation) noexcept {
  const Table& t = TheTable();
  if (index == 0 || index >= t.slots.size()) return nullptr;
  const Slot& s = t.slots[index];
  return s.generation == generation ? s.object : nullptr;
}

}  // namespace engine::detail

namespace engine {

Object::Object() { handleIndex_ = detail::HandleTable::Acquire(this, handleGeneration_); }

Object::~Object() { ReleaseHandle(); }

void Object::ReleaseHandle() {
  if (handleIndex_ == 0) return;
  detail::HandleTable::Release(handleIndex_);
  handleIndex_ = 0;
}

}  // namespace engine
