// The pool every scene object and component lives in: blocks never overlap while alive, whatever mix of
// sizes comes and goes; a freed block serves the next object of its size; sizes past the pooled range and
// whole objects go through it intact.
#include "engine/core/ObjectPool.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

using namespace engine;

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPoolOff = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kPoolOff = true;
#else
constexpr bool kPoolOff = false;
#endif
#else
constexpr bool kPoolOff = false;
#endif

struct Live {
  std::byte* block;
  size_t bytes;
  uint8_t fill;
};

bool Intact(const Live& l) {
  return std::all_of(l.block, l.block + l.bytes, [&](std::byte b) { return b == std::byte{l.fill}; });
}

// Thousands of blocks of mixed sizes (a few past the pooled range), freed and taken again in random order,
// each filled with its own byte: a block handed out twice, or cut from a neighbour's bytes, spoils a fill.
TEST(ObjectPool, LiveBlocksNeverShareABytePerSizeMix) {
  std::mt19937 random(7);
  std::uniform_int_distribution<size_t> size(1, detail::kLargestPooled + 200);
  std::vector<Live> live;
  for (int round = 0; round < 4000; ++round) {
    if (!live.empty() && random() % 3 == 0) {
      const size_t at = random() % live.size();
      ASSERT_TRUE(Intact(live[at])) << "a block of " << live[at].bytes << " bytes was overwritten";
      detail::PoolFree(live[at].block, live[at].bytes);
      live[at] = live.back();
      live.pop_back();
      continue;
    }
    const size_t bytes = size(random);
    auto* block = static_cast<std::byte*>(detail::PoolAllocate(bytes));
    ASSERT_EQ(reinterpret_cast<uintptr_t>(block) % alignof(std::max_align_t), 0u) << bytes << " bytes";
    const auto fill = static_cast<uint8_t>(round);
    std::memset(block, fill, bytes);
    live.push_back({block, bytes, fill});
  }
  for (const Live& l : live) {
    EXPECT_TRUE(Intact(l)) << "a block of " << l.bytes << " bytes was overwritten";
    detail::PoolFree(l.block, l.bytes);
  }
}

TEST(ObjectPool, AFreedBlockServesTheNextObjectOfItsSize) {
  if (kPoolOff) GTEST_SKIP() << "the pool is off under AddressSanitizer";
  void* first = detail::PoolAllocate(200);
  detail::PoolFree(first, 200);
  void* other = detail::PoolAllocate(40);  // another size keeps to its own blocks
  EXPECT_EQ(detail::PoolAllocate(200), first);
  detail::PoolFree(first, 200);
  detail::PoolFree(other, 40);
}

// Objects of a dozen sizes made and destroyed frame after frame: each component keeps its values, and once
// the first frames have filled the pool, the same blocks come back instead of ever more memory.
TEST(ObjectPool, ObjectsBuiltAndDestroyedEveryFrameReuseTheirBlocks) {
  struct Small : Component {
    int value = 0;
  };
  struct Large : Component {
    int values[200] = {};
  };
  testing_support::TestWorld tw;
  tw.EmptyScene();
  std::vector<const void*> firstAddresses, laterAddresses;
  for (int frame = 0; frame < 6; ++frame) {
    std::vector<Small*> smalls;
    std::vector<Large*> larges;
    for (int i = 0; i < 50; ++i) {
      SceneObject& o = tw.scene().CreateObject("o");
      Small& s = o.AddComponent<Small>();
      s.value = frame * 100 + i;
      smalls.push_back(&s);
      Large& l = o.AddComponent<Large>();
      std::fill(std::begin(l.values), std::end(l.values), i);
      larges.push_back(&l);
      (frame == 1 ? firstAddresses : laterAddresses).push_back(&o);
    }
    for (int i = 0; i < 50; ++i) {
      EXPECT_EQ(smalls[i]->value, frame * 100 + i);
      EXPECT_TRUE(std::all_of(std::begin(larges[i]->values), std::end(larges[i]->values), [&](int v) { return v == i; }));
      Destroy(smalls[i]->gameObject());
    }
    tw.Frame();
    if (frame > 1 && !kPoolOff) {
      std::sort(firstAddresses.begin(), firstAddresses.end());
      for (const void* a : laterAddresses)
        EXPECT_TRUE(std::binary_search(firstAddresses.begin(), firstAddresses.end(), a))
            << "frame " << frame << " took a block the first frames never used";
    }
    laterAddresses.clear();
  }
}

}  // namespace
