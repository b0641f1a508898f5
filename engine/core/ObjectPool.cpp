#include "engine/core/ObjectPool.h"

#include <memory>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define FISTLINE_POOL_OFF 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define FISTLINE_POOL_OFF 1
#endif
#endif

namespace engine::detail {

#ifndef FISTLINE_POOL_OFF
namespace {

constexpr std::size_t kGrain = 16;  // every block is aligned to this, like the general allocator's
constexpr std::size_t kClasses = kLargestPooled / kGrain;
static_assert(kGrain >= alignof(std::max_align_t), "pooled blocks must suit every ordinary type");

struct FreeBlock {
  FreeBlock* next;
};

struct SizeClass {
  FreeBlock* free = nullptr;
  std::size_t nextSlabBlocks = 16;  // slabs grow, so a size used a few times costs a few blocks
};

struct Pool {
  SizeClass classes[kClasses];
  // The slabs stay reachable until the program ends (objects may outlive any scope here).
  std::vector<std::unique_ptr<std::byte[]>> slabs;

  // Cuts a new slab into blocks of class `c` and puts them on its list.
  void Refill(std::size_t c) {
    SizeClass& sc = classes[c];
    const std::size_t blockBytes = (c + 1) * kGrain;
    const std::size_t count = sc.nextSlabBlocks;
    // Up to 64 KiB a slab: past that, a slab's growth no longer saves a noticeable number of refills.
    if (blockBytes * sc.nextSlabBlocks * 2 <= 64 * 1024) sc.nextSlabBlocks *= 2;
    slabs.emplace_back(new std::byte[blockBytes * count]);  // left uninitialised: every object sets its own
    std::byte* base = slabs.back().get();
    for (std::size_t i = count; i-- > 0;) {
      auto* block = reinterpret_cast<FreeBlock*>(base + i * blockBytes);
      block->next = sc.free;
      sc.free = block;
    }
  }
};

// One pool per thread, so no lock and no race whichever thread builds or frees objects (start-up fills
// scenes on a worker). A block freed on another thread than the one that made it joins that thread's list:
// slabs are never released, so the block stays valid there.
Pool& ThePool() {
  thread_local Pool* pool = new Pool;  // never destroyed: objects of static lifetime may be freed after main
  return *pool;
}

std::size_t ClassOf(std::size_t bytes) { return bytes == 0 ? 0 : (bytes - 1) / kGrain; }

}  // namespace
#endif

void* PoolAllocate(std::size_t bytes) {
#ifndef FISTLINE_POOL_OFF
  if (bytes <= kLargestPooled) {
    Pool& pool = ThePool();
    const std::size_t c = ClassOf(bytes);
    SizeClass& sc = pool.classes[c];
    if (!sc.free) pool.Refill(c);
    FreeBlock* block = sc.free;
    sc.free = block->next;
    return block;
  }
#endif
  return ::operator new(bytes);
}

void PoolFree(void* block, std::size_t bytes) noexcept {
  if (!block) return;
#ifndef FISTLINE_POOL_OFF
  if (bytes <= kLargestPooled) {
    SizeClass& sc = ThePool().classes[ClassOf(bytes)];
    auto* freed = static_cast<FreeBlock*>(block);
    freed->next = sc.free;
    sc.free = freed;
    return;
  }
#endif
  ::operator delete(block, bytes);
}

}  // namespace engine::detail
