// The stepped world's broadphase skips searches, yet must keep every pair Bullet's own broadphase keeps, in
// the same place of the pair array, and clean up the same pairs at the same steps: the simulation reads
// them in that order. Each case drives both with the same moves and compares them after every step.
#include "engine/physics/PhysicsBroadphase.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <random>
#include <utility>
#include <vector>

using namespace engine::detail;

namespace {

using PairIds = std::vector<std::pair<int, int>>;

PairIds PairsOf(btBroadphaseInterface& b) {
  PairIds ids;
  const btBroadphasePairArray& pairs = b.getOverlappingPairCache()->getOverlappingPairArray();
  for (int i = 0; i < pairs.size(); ++i) ids.emplace_back(pairs[i].m_pProxy0->m_uniqueId, pairs[i].m_pProxy1->m_uniqueId);
  return ids;
}

struct Box {
  btVector3 center;
  btVector3 half;
  bool dynamic;
  btBroadphaseProxy* ours = nullptr;
  btBroadphaseProxy* bullets = nullptr;
};

// Bullet's broadphase as the stepped world configures it, and ours, fed the same boxes.
class Twins {
 public:
  Twins() { bullets_.m_deferedcollide = false; }

  size_t Add(const btVector3& center, const btVector3& half, bool dynamic) {
    Box& b = boxes_.emplace_back(Box{center, half, dynamic});
    const int group = dynamic ? kDynamicGroup : kFixedGroup;
    const int mask = dynamic ? kDynamicMask : kFixedMask;
    b.ours = ours_.createProxy(center - half, center + half, BOX_SHAPE_PROXYTYPE, nullptr, group, mask, nullptr);
    b.bullets = bullets_.createProxy(center - half, center + half, BOX_SHAPE_PROXYTYPE, nullptr, group, mask, nullptr);
    return boxes_.size() - 1;
  }

  void Move(size_t i, const btVector3& center) {
    Box& b = boxes_[i];
    b.center = center;
    ours_.setAabb(b.ours, center - b.half, center + b.half, nullptr);
    bullets_.setAabb(b.bullets, center - b.half, center + b.half, nullptr);
  }

  // A body switched between kinematic and dynamic leaves the world and joins again in its new group.
  void Switch(size_t i) {
    Box& b = boxes_[i];
    ours_.destroyProxy(b.ours, nullptr);
    bullets_.destroyProxy(b.bullets, nullptr);
    b.dynamic = !b.dynamic;
    const int group = b.dynamic ? kDynamicGroup : kFixedGroup;
    const int mask = b.dynamic ? kDynamicMask : kFixedMask;
    b.ours = ours_.createProxy(b.center - b.half, b.center + b.half, BOX_SHAPE_PROXYTYPE, nullptr, group, mask, nullptr);
    b.bullets =
        bullets_.createProxy(b.center - b.half, b.center + b.half, BOX_SHAPE_PROXYTYPE, nullptr, group, mask, nullptr);
  }

  void Step() {
    ours_.calculateOverlappingPairs(nullptr);
    bullets_.calculateOverlappingPairs(nullptr);
  }

  // Everything the simulation can tell apart: the pairs in order, and where the next cleanup starts.
  void ExpectSame(int step) {
    ASSERT_EQ(PairsOf(ours_), PairsOf(bullets_)) << "step " << step;
    ASSERT_EQ(ours_.m_cid, bullets_.m_cid) << "step " << step;
    ASSERT_EQ(ours_.m_sets[0].m_leaves, bullets_.m_sets[0].m_leaves) << "step " << step;
    ASSERT_EQ(ours_.m_sets[1].m_leaves, bullets_.m_sets[1].m_leaves) << "step " << step;
  }

  ~Twins() {
    for (Box& b : boxes_) {
      ours_.destroyProxy(b.ours, nullptr);
      bullets_.destroyProxy(b.bullets, nullptr);
    }
  }

  std::vector<Box>& boxes() { return boxes_; }
  PhysicsBroadphase& ours() { return ours_; }
  size_t pairCount() { return ours_.getOverlappingPairCache()->getNumOverlappingPairs(); }

 private:
  std::vector<Box> boxes_;
  PhysicsBroadphase ours_;
  btDbvtBroadphase bullets_;
};

struct Track {
  const char* name;
  int fixedCount;
  float spacing;  // between fixed boxes along the track: below 1 they overlap each other
  int dynamicCount;
  int steps;
};

void PrintTo(const Track& t, std::ostream* os) { *os << t.name; }

class SameAsBullet : public testing::TestWithParam<Track> {};

// Fixed boxes slide down a track every step, as a dense track's gates do; dynamic boxes fall through and
// among them, some of them stop and rest; now and then a fixed box is let loose or a dynamic one caught.
TEST_P(SameAsBullet, PairsAndCleanupsStepByStep) {
  const Track& track = GetParam();
  std::mt19937 random(7);
  std::uniform_real_distribution<float> unit(0.f, 1.f);
  Twins twins;
  for (int i = 0; i < track.fixedCount; ++i)
    twins.Add({unit(random) * 3.f, 0.f, static_cast<float>(i) * track.spacing}, {1.5f, 1.f, 0.2f}, false);
  for (int i = 0; i < track.dynamicCount; ++i)
    twins.Add({unit(random) * 3.f, 2.f + unit(random) * 4.f, unit(random) * track.spacing * track.fixedCount},
              {0.4f, 0.4f, 0.4f}, true);
  twins.ExpectSame(0);
  size_t mostPairs = 0;
  for (int step = 1; step <= track.steps; ++step) {
    for (size_t i = 0; i < twins.boxes().size(); ++i) {
      const Box& b = twins.boxes()[i];
      if (!b.dynamic) {
        twins.Move(i, b.center + btVector3(0.f, 0.f, -0.03f));
      } else if (b.center.y() > -1.f) {
        twins.Move(i, b.center + btVector3(0.f, -0.05f, 0.f));  // falls, then rests below the track
      }
    }
    if (step % 17 == 0) twins.Switch(static_cast<size_t>(random() % twins.boxes().size()));
    twins.Step();
    twins.ExpectSame(step);
    mostPairs = std::max(mostPairs, twins.pairCount());
  }
  EXPECT_GT(mostPairs, 0u) << "the case never made a pair";
  EXPECT_GT(twins.ours().skippedSearches(), 0u) << "the case never spared a search";
}

INSTANTIATE_TEST_SUITE_P(Tracks, SameAsBullet,
                         testing::Values(Track{"sparse", 30, 3.f, 4, 120},           // counts stay below the pairs
                                         Track{"dense", 200, 0.1f, 12, 120},         // every box overlaps about ten
                                         Track{"manyDynamic", 60, 0.5f, 60, 120}),  // dynamic boxes everywhere
                         [](const testing::TestParamInfo<Track>& p) { return p.param.name; });

// A fixed box that moves onto a dynamic box at rest is the only one of the two to search: it must still
// find the pair, while boxes far from any dynamic one skip their searches.
TEST(PhysicsBroadphase, FixedBoxMovedOntoARestingDynamicOneFindsThePair) {
  Twins twins;
  const size_t resting = twins.Add({0, 0, 0}, {0.5f, 0.5f, 0.5f}, true);
  const size_t gate = twins.Add({0, 0, 10}, {1, 1, 0.2f}, false);
  const size_t far = twins.Add({100, 0, 10}, {1, 1, 0.2f}, false);
  (void)resting;
  twins.Step();
  EXPECT_EQ(twins.pairCount(), 0u);
  for (int step = 1; step <= 30; ++step) {
    twins.Move(gate, twins.boxes()[gate].center + btVector3(0, 0, -0.5f));
    twins.Move(far, twins.boxes()[far].center + btVector3(0, 0, -0.5f));
    twins.Step();
    twins.ExpectSame(step);
    const float z = twins.boxes()[gate].center.z();
    if (std::abs(z) <= 0.5f) {
      EXPECT_EQ(twins.pairCount(), 1u) << "step " << step;
    } else if (std::abs(z) >= 1.5f) {
      EXPECT_EQ(twins.pairCount(), 0u) << "step " << step;
    }
  }
  EXPECT_GT(twins.ours().skippedSearches(), 0u);
}

// Which kinds of object pair up, by their groups alone.
TEST(PhysicsBroadphase, OnlyPairsWithADynamicSideExist) {
  struct Case {
    bool aDynamic, bDynamic, pairs;
  };
  for (const Case c : {Case{true, true, true}, Case{true, false, true}, Case{false, true, true},
                       Case{false, false, false}}) {
    Twins twins;
    twins.Add({0, 0, 0}, {1, 1, 1}, c.aDynamic);
    const size_t b = twins.Add({5, 0, 0}, {1, 1, 1}, c.bDynamic);
    twins.Step();
    twins.Move(b, {0.5f, 0, 0});  // the second one moves onto the first and searches
    twins.Step();
    twins.ExpectSame(1);
    EXPECT_EQ(twins.pairCount(), c.pairs ? 1u : 0u) << c.aDynamic << c.bDynamic;
  }
}

}  // namespace
