#include "PhysicsTestSupport.h"

#include <gtest/gtest.h>
#include <fmt/format.h>
using namespace engine;
using namespace physics_test;
using testing_support::TestWorld;
using Lines = std::vector<std::string>;

// Each case changes one thing the sync caches, without moving the collider's own transform.
TEST(SyncCache, ChangesWithoutAMoveAreSeen) {
  for (int what = 0; what < 5; ++what) {
    TriggerLog log;
    TestWorld tw;
    Scene& scene = tw.EmptyScene();
    auto& zone = Spawn(scene, "zone");
    auto& zc = Box(zone, {1, 1, 1}, true);
    Record(zone, log);
    auto& holder = Spawn(scene, "holder", {3, 0, 0});
    auto& mover = Spawn(scene, "mover", {0, 0, 0}, &holder.transform());
    mover.transform().SetLocalPosition({0, 0, 0});
    Body(holder, true);
    auto& mc = Box(mover);
    (void)mc;
    tw.Frames(3);
    log.Take();
    switch (what) {
      case 0: zc.size = {8, 1, 1}; break;                        // designer size on the trigger
      case 1: holder.transform().SetLocalScale({8, 1, 1}); holder.transform().SetPosition({3.5f, 0, 0}); break;
      case 2: zc.center = {2.5f, 0, 0}; break;                   // designer centre
      case 3: mover.transform().SetParent(nullptr); mover.transform().SetPosition({0.5f, 0, 0});  // reparent then move
              Body(mover, true); break;
      case 4: zone.transform().SetLocalScale({8, 1, 1}); break;  // scale of the trigger's own transform
    }
    tw.Frames(2);
    EXPECT_GE(log.Count("zone.Enter(mover)") + log.Count("zone.Enter(holder)"), 1u) << "case " << what;
  }
}

TEST(SyncCache, SetKinematicAndVelocityAfterIdleStepsApply) {
  TestWorld tw;
  Scene& scene = tw.EmptyScene();
  auto& o = Spawn(scene, "o", {0, 10, 0});
  auto& rb = Body(o, true);
  Box(o);
  tw.Frames(5);
  EXPECT_FLOAT_EQ(o.transform().position().y, 10.f);
  rb.SetKinematic(false);
  rb.SetVelocity({0, -5, 0});
  tw.Frames(5);
  EXPECT_LT(o.transform().position().y, 10.f);
  rb.SetKinematic(true);
  o.transform().SetPosition({0, 20, 0});
  tw.Frames(3);
  EXPECT_FLOAT_EQ(o.transform().position().y, 20.f);
}

TEST(SyncCache, DestroyingBodiesInTheMiddleKeepsOthersFollowing) {
  TriggerLog log;
  TestWorld tw;
  Scene& scene = tw.EmptyScene();
  auto& zone = Spawn(scene, "zone", {0, 0, 0});
  Box(zone, {1, 1, 1}, true);
  Record(zone, log);
  std::vector<SceneObject*> movers;
  for (int i = 0; i < 6; ++i) {
    auto& m = Spawn(scene, fmt::format("m{}", i), {10.f + 3.f * i, 0, 0});
    Body(m, true);
    Box(m);
    movers.push_back(&m);
  }
  tw.Frames(2);
  Destroy(*movers[1]);
  Destroy(*movers[3]);
  tw.Frames(2);
  movers[4]->transform().SetPosition({0, 0, 0});
  tw.Frames(1);
  EXPECT_EQ(log.Count("zone.Enter(m4)"), 1u);
  movers[4]->transform().SetPosition({10, 0, 0});
  movers[5]->transform().SetPosition({0, 0, 0});
  tw.Frames(1);
  EXPECT_EQ(log.Count("zone.Enter(m5)"), 1u);
}
