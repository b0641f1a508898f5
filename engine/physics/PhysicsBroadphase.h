#pragma once
// The stepped world's broadphase: Bullet's own tree broadphase, with the pair search of a moved box cut to
// what it can find. Internal to engine/physics.
//
// Only a pair with a dynamic side exists (the collision groups below say so), and a dense track moves
// thousands of kinematic bodies every step among a few dynamic ones. Bullet would search both of its trees
// for every such box that left its margin, find the dozen other kinematic boxes it overlaps and reject each.
// Here a moved box that is not dynamic first asks a small tree holding only the dynamic boxes whether one
// is near. When one is, the box searches Bullet's trees exactly as Bullet does, so new pairs come in the
// same order; when none is, the search could only have counted boxes.
//
// Bullet reads that count once per step, in its pair cleanup: it checks max(count, a tenth of the pairs)
// pairs, at most all of them. So the count matters only up to the number of pairs, and a box that skips its
// search counts its overlaps only while the step's count is below that. Every pair, its place in the pair
// array and every cleanup come out as with Bullet's own broadphase, bit for bit.
//
// The stepped world's pairs are solids of different bodies (or a body and a static collider) where one side
// is dynamic; triggers are not in the simulation. Each Bullet object holds solids of one body or one static
// collider, so the collision groups say it: dynamic bodies (kDynamicGroup, kDynamicMask) see everything,
// kinematic bodies and static colliders (kFixedGroup, kFixedMask) see dynamic bodies only. The pair cache
// must have no overlap filter callback: the groups alone decide.
#include <btBulletCollisionCommon.h>

#include <unordered_map>

namespace engine::detail {

// DefaultFilter is the group of a ray's callback, so rays keep finding every object.
inline constexpr int kDynamicGroup = btBroadphaseProxy::DefaultFilter;
inline constexpr int kDynamicMask = btBroadphaseProxy::AllFilter;
inline constexpr int kFixedGroup = btBroadphaseProxy::StaticFilter;
inline constexpr int kFixedMask = kDynamicGroup;

class PhysicsBroadphase final : public btDbvtBroadphase {
 public:
  PhysicsBroadphase();
  ~PhysicsBroadphase() override;
  PhysicsBroadphase(const PhysicsBroadphase&) = delete;
  PhysicsBroadphase& operator=(const PhysicsBroadphase&) = delete;

  btBroadphaseProxy* createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int shapeType, void* userPtr,
                                 int collisionFilterGroup, int collisionFilterMask, btDispatcher* dispatcher) override;
  void destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
  void setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
               btDispatcher* dispatcher) override;

  // Moved boxes that skipped Bullet's search since construction: how much of the work was spared.
  size_t skippedSearches() const { return skippedSearches_; }

 private:
  static bool IsDynamic(const btBroadphaseProxy& p) { return (p.m_collisionFilterGroup & kDynamicGroup) != 0; }
  // Whether the box's pairs can only be dynamic ones: its mask has no other group.
  static bool SeeksDynamicsOnly(const btBroadphaseProxy& p) { return (p.m_collisionFilterMask & ~kDynamicGroup) == 0; }
  bool DynamicNear(const btDbvtVolume& volume);
  void Search(btDbvtProxy& proxy);
  void CountOverlaps(const btDbvtNode* leaf);

  // The dynamic boxes, each at least as large as its leaf in Bullet's trees (a leaf only shrinks when
  // Bullet moves it between its trees, and the copy follows each move of the box).
  btDbvt dynamics_;
  std::unordered_map<const btBroadphaseProxy*, btDbvtNode*> dynamicLeaves_;
  btAlignedObjectArray<const btDbvtNode*> stack_;
  size_t skippedSearches_ = 0;
};

}  // namespace engine::detail
