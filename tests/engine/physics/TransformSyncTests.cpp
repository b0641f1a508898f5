#include "PhysicsTestSupport.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <set>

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

namespace {

// A listening zone at the origin and `count` kinematic boxes "m0", "m1", ... in a row beside it, of which
// the first `inZone` stand in the zone.
std::vector<SceneObject*> ZoneAndMovers(Scene& scene, TriggerLog& log, int count, int inZone, Vector3 size) {
  auto& zone = Spawn(scene, "zone", {0, 0, 0});
  Box(zone, {1, 1, 1}, true);
  Record(zone, log);
  std::vector<SceneObject*> movers;
  for (int i = 0; i < count; ++i) {
    const Vector3 place = i < inZone ? Vector3(0, 0, 0) : Vector3(10.f + 3.f * i, 0, 0);
    auto& m = Spawn(scene, fmt::format("m{}", i), place);
    Body(m, true);
    Box(m, size);
    movers.push_back(&m);
  }
  return movers;
}

}  // namespace

TEST(SyncCache, DestroyingBodiesInTheMiddleKeepsOthersFollowing) {
  TriggerLog log;
  TestWorld tw;
  Scene& scene = tw.EmptyScene();
  std::vector<SceneObject*> movers = ZoneAndMovers(scene, log, 6, 0, {1, 1, 1});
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

// Enough destroys that the world frees its records of them in the middle of the run: the bodies left keep
// following their transforms, their pairs keep going, and those that went end without an exit.
TEST(SyncCache, DestroyingMostBodiesKeepsTheRestFollowingAndTheirPairs) {
  TriggerLog log;
  TestWorld tw;
  Scene& scene = tw.EmptyScene();
  std::vector<SceneObject*> movers = ZoneAndMovers(scene, log, 300, 10, {0.2f, 0.2f, 0.2f});
  tw.Frames(2);
  log.Take();
  // Every mover but m0, m1, m2 and those from m250 on goes, a few dozen a frame.
  for (int frame = 0; frame < 8; ++frame) {
    for (int i = 3 + frame * 31; i < std::min(250, 3 + (frame + 1) * 31); ++i) Destroy(*movers[static_cast<size_t>(i)]);
    tw.Frames(1);
  }
  const std::vector<std::string> told = log.Take();
  for (const std::string& line : told) EXPECT_EQ(line.rfind("zone.Stay(m", 0), 0u) << line;
  EXPECT_EQ(scene.System<PhysicsWorld>().colliderCount(), 1u + 3u + 50u);

  movers[0]->transform().SetPosition({10, 0, 0});
  movers[260]->transform().SetPosition({0, 0, 0});
  tw.Frames(1);
  EXPECT_EQ(log.Count("zone.Exit(m0)"), 1u);
  EXPECT_EQ(log.Count("zone.Enter(m260)"), 1u);
  EXPECT_GE(log.Count("zone.Stay(m1)"), 1u);
  EXPECT_GE(log.Count("zone.Stay(m2)"), 1u);
  const std::set<std::string> expected{"zone.Exit(m0)", "zone.Enter(m260)", "zone.Stay(m1)", "zone.Stay(m2)",
                                       "zone.Stay(m260)"};
  for (const std::string& line : log.lines) EXPECT_TRUE(expected.count(line)) << line;
}

// A body that leaves hands its colliders to the body above it; the colliders of other bodies, whose checks
// it does not redo, keep following their own.
TEST(SyncCache, ABodyThatLeavesHandsItsCollidersToTheBodyAbove) {
  TriggerLog log;
  TestWorld tw;
  Scene& scene = tw.EmptyScene();
  ZoneAndMovers(scene, log, 0, 0, {1, 1, 1});
  auto& holder = Spawn(scene, "holder", {10, 0, 0});
  Body(holder, true);
  auto& inner = Spawn(scene, "inner", {10, 0, 0}, &holder.transform());
  auto& innerBody = Body(inner, true);
  Box(inner);
  auto& bystander = Spawn(scene, "bystander", {20, 0, 0});
  Body(bystander, true);
  Box(bystander);
  tw.Frames(2);
  Destroy(innerBody);
  tw.Frames(2);
  holder.transform().SetPosition({0, 0, 0});
  tw.Frames(1);
  EXPECT_EQ(log.Count("zone.Enter(holder)") + log.Count("zone.Enter(inner)"), 1u);
  holder.transform().SetPosition({10, 0, 0});
  bystander.transform().SetPosition({0, 0, 0});
  tw.Frames(1);
  EXPECT_EQ(log.Count("zone.Enter(bystander)"), 1u);
}
