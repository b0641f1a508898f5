#include "engine/physics/PhysicsBroadphase.h"

#include <cassert>

namespace engine::detail {

namespace {

// What Bullet's own search does with each overlap it finds (btDbvtTreeCollider): offer the pair to the
// cache, which keeps it if the groups allow, and count it.
struct PairSearch final : btDbvt::ICollide {
  btDbvtBroadphase& broadphase;

  explicit PairSearch(btDbvtBroadphase& b) : broadphase(b) {}

  void Process(const btDbvtNode* a, const btDbvtNode* b) override {
    if (a == b) return;
    broadphase.m_paircache->addOverlappingPair(static_cast<btDbvtProxy*>(a->data), static_cast<btDbvtProxy*>(b->data));
    ++broadphase.m_newpairs;
  }
};

}  // namespace

PhysicsBroadphase::PhysicsBroadphase() { stack_.reserve(64); }

PhysicsBroadphase::~PhysicsBroadphase() = default;

btBroadphaseProxy* PhysicsBroadphase::createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int shapeType,
                                                  void* userPtr, int collisionFilterGroup, int collisionFilterMask,
                                                  btDispatcher* dispatcher) {
  auto* proxy = static_cast<btDbvtProxy*>(btDbvtBroadphase::createProxy(
      aabbMin, aabbMax, shapeType, userPtr, collisionFilterGroup, collisionFilterMask, dispatcher));
  if (IsDynamic(*proxy)) dynamicLeaves_[proxy] = dynamics_.insert(proxy->leaf->volume, proxy);
  return proxy;
}

void PhysicsBroadphase::destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
  if (auto it = dynamicLeaves_.find(proxy); it != dynamicLeaves_.end()) {
    dynamics_.remove(it->second);
    dynamicLeaves_.erase(it);
  }
  btDbvtBroadphase::destroyProxy(proxy, dispatcher);
}

void PhysicsBroadphase::setAabb(btBroadphaseProxy* absProxy, const btVector3& aabbMin, const btVector3& aabbMax,
                                btDispatcher* dispatcher) {
  auto& proxy = *static_cast<btDbvtProxy*>(absProxy);
  if (IsDynamic(proxy)) {
    btDbvtBroadphase::setAabb(&proxy, aabbMin, aabbMax, dispatcher);
    const auto it = dynamicLeaves_.find(&proxy);
    assert(it != dynamicLeaves_.end() && "A proxy's collision group changed after it joined");
    if (it == dynamicLeaves_.end()) return;
    btDbvtNode* copy = it->second;
    if (NotEqual(copy->volume, proxy.leaf->volume)) {
      btDbvtVolume volume = proxy.leaf->volume;
      dynamics_.update(copy, volume);
    }
    return;
  }
  if (m_deferedcollide || !SeeksDynamicsOnly(proxy)) {
    btDbvtBroadphase::setAabb(&proxy, aabbMin, aabbMax, dispatcher);
    return;
  }
  // Bullet moves the leaf and, when the box left its margin, marks the cleanup and searches. The search is
  // left to Search below: with the search deferred, the mark alone tells that one was due.
  const bool cleanupDue = m_needcleanup;
  m_needcleanup = false;
  m_deferedcollide = true;
  btDbvtBroadphase::setAabb(&proxy, aabbMin, aabbMax, dispatcher);
  m_deferedcollide = false;
  const bool searchDue = m_needcleanup;
  m_needcleanup = cleanupDue || searchDue;
  if (searchDue) Search(proxy);
}

void PhysicsBroadphase::Search(btDbvtProxy& proxy) {
  if (DynamicNear(proxy.leaf->volume)) {
    // Bullet's own search, in its order: the fixed tree, then the moving one.
    PairSearch search(*this);
    m_sets[1].collideTTpersistentStack(m_sets[1].m_root, proxy.leaf, search);
    m_sets[0].collideTTpersistentStack(m_sets[0].m_root, proxy.leaf, search);
    return;
  }
  ++skippedSearches_;
  CountOverlaps(proxy.leaf);
}

bool PhysicsBroadphase::DynamicNear(const btDbvtVolume& volume) {
  if (!dynamics_.m_root) return false;
  stack_.resize(0);
  stack_.push_back(dynamics_.m_root);
  while (stack_.size() > 0) {
    const btDbvtNode* n = stack_[stack_.size() - 1];
    stack_.pop_back();
    if (!Intersect(n->volume, volume)) continue;
    if (n->isleaf()) return true;
    stack_.push_back(n->childs[0]);
    stack_.push_back(n->childs[1]);
  }
  return false;
}

// The overlaps Bullet's search would have counted, while the step's count is below the number of pairs.
// Pairs only join during the search passes, each joining one counted too, so once the count reaches the
// pairs it stays there until the cleanup reads it.
void PhysicsBroadphase::CountOverlaps(const btDbvtNode* leaf) {
  const int pairs = m_paircache->getNumOverlappingPairs();
  if (m_newpairs >= pairs) return;
  for (const btDbvtNode* root : {m_sets[1].m_root, m_sets[0].m_root}) {
    if (!root) continue;
    stack_.resize(0);
    stack_.push_back(root);
    while (stack_.size() > 0) {
      const btDbvtNode* n = stack_[stack_.size() - 1];
      stack_.pop_back();
      if (n == leaf || !Intersect(n->volume, leaf->volume)) continue;
      if (n->isinternal()) {
        stack_.push_back(n->childs[0]);
        stack_.push_back(n->childs[1]);
      } else if (++m_newpairs >= pairs) {
        return;
      }
    }
  }
}

}  // namespace engine::detail
