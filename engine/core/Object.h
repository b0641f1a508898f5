#pragma once
// Identity and lifetime of everything a Ref can point at (scene objects and components).
// A destroyed object releases its handle at once, so every Ref to it reads as empty from then on,
// while its memory stays valid until the end of the frame (no hook ever sees a dangling `this`).
#include "engine/core/ObjectPool.h"

#include <cstddef>
#include <cstdint>
#include <new>

namespace engine {

class Object;

namespace detail {
// Slot table: a Ref stores (index, generation); the slot's generation moves on when its object dies.
// Every Ref read resolves through it (tens of thousands a frame on a dense track), so the lookup is inline.
struct HandleTable {
  struct Slot {
    Object* object = nullptr;
    uint32_t generation = 1;
    uint32_t nextFree = 0;
  };
  static uint32_t Acquire(Object* object, uint32_t& generationOut);
  static void Release(uint32_t index);
  static Object* Resolve(uint32_t index, uint32_t generation) noexcept {
    // Slot 0, the empty reference, is made with the first handle; before that every index is out of range.
    if (index >= slotCount_) return nullptr;
    const Slot& s = slots_[index];
    return s.generation == generation ? s.object : nullptr;
  }

 private:
  // The table's storage, as its vector last left it (no vector call on the way to a slot).
  static inline Slot* slots_ = nullptr;
  static inline uint32_t slotCount_ = 0;
};
}  // namespace detail

class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  // Scene objects and components live in the object pool (see ObjectPool.h). The deleting destructor
  // passes the size of the most derived class, so each block goes back to the list it came from.
  static void* operator new(std::size_t bytes) { return detail::PoolAllocate(bytes); }
  static void operator delete(void* block, std::size_t bytes) noexcept { detail::PoolFree(block, bytes); }
  // Over-aligned classes (none so far) bypass the pool.
  static void* operator new(std::size_t bytes, std::align_val_t align) { return ::operator new(bytes, align); }
  static void operator delete(void* block, std::size_t bytes, std::align_val_t align) noexcept {
    ::operator delete(block, bytes, align);
  }

  // False once the object has been destroyed (at once, or at the end of the frame it was destroyed in).
  bool IsAlive() const noexcept { return handleIndex_ != 0; }
  uint32_t handleIndex() const noexcept { return handleIndex_; }
  uint32_t handleGeneration() const noexcept { return handleGeneration_; }

 protected:
  // Called by the scene when the object dies; every Ref to it turns empty.
  void ReleaseHandle();

 private:
  friend class Scene;
  uint32_t handleIndex_ = 0;
  uint32_t handleGeneration_ = 0;
};

}  // namespace engine
