#pragma once
// The memory of scene objects and components. A screen of interface builds and frees a couple of thousand
// small objects at once (every card view is a dozen objects of three or four components each), a burst the
// general allocator serves slowly once its per-size caches run dry. Here every size (in steps of 16 bytes,
// up to kLargestPooled) keeps its own list of freed blocks: taking one and giving one back is a pointer
// swap. Freed blocks stay in their list for the next object of that size and are never handed back to the
// system, so memory peaks at the most objects alive at once, as before. Larger sizes go to the general
// allocator. Each thread keeps its own lists, so the pool needs no lock.
//
// Under AddressSanitizer everything goes to the general allocator, so a use after free is still caught.
#include <cstddef>
#include <new>

namespace engine::detail {

inline constexpr std::size_t kLargestPooled = 1024;

void* PoolAllocate(std::size_t bytes);
void PoolFree(void* block, std::size_t bytes) noexcept;

// A standard allocator on the pool, for the small arrays every object keeps (its component list).
template <class T>
struct PoolAllocator {
  using value_type = T;
  PoolAllocator() noexcept = default;
  template <class U>
  PoolAllocator(const PoolAllocator<U>&) noexcept {}  // NOLINT: converting, as allocators are
  T* allocate(std::size_t n) { return static_cast<T*>(PoolAllocate(n * sizeof(T))); }
  void deallocate(T* p, std::size_t n) noexcept { PoolFree(p, n * sizeof(T)); }
  template <class U>
  friend bool operator==(const PoolAllocator&, const PoolAllocator<U>&) noexcept {
    return true;
  }
};

}  // namespace engine::detail
