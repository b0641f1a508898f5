#include "PhysicsTestSupport.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <functional>
#include <set>

using namespace engine;
using namespace physics_test;
using testing_support::TestWorld;
using Lines = std::vector<std::string>;

namespace {

// The scene the sync's tests build on: an empty scene, a log of trigger callbacks and builders for a
// listening zone and for kinematic boxes that the tests then move, reparent or destroy.
class SyncScene {
 public:
  TriggerLog log;
  TestWorld tw;
  Scene& scene = tw.EmptyScene();

  // A 1 m listening trigger "zone" at `at`.
  BoxCollider& Zone(Vector3 at = {0, 0, 0}) {
    zone_ = &Spawn(scene, "zone", at);
    auto& box = Box(*zone_, {1, 1, 1}, true);
    Record(*zone_, log);
    return box;
  }
  SceneObject& zone() { return *zone_; }

  // A kinematic body at `at`, under `parent` if given, with a solid box of `size` unless that is zero.
  SceneObject& Kinematic(const std::string& name, Vector3 at, Transform* parent = nullptr,
                         Vector3 size = {1, 1, 1}) {
    auto& o = Spawn(scene, name, at, parent);
    Body(o, true);
    if (size != Vector3(0.f)) Box(o, size);
    return o;
  }

  // `count` kinematic boxes "m0", "m1", ... in a row beside the zone, of which the first `inZone` stand in it.
  std::vector<SceneObject*> Movers(int count, int inZone, Vector3 size = {1, 1, 1}) {
    std::vector<SceneObject*> movers;
    for (int i = 0; i < count; ++i) {
      const Vector3 place = i < inZone ? Vector3(0, 0, 0) : Vector3(10.f + 3.f * i, 0, 0);
      movers.push_back(&Kinematic(fmt::format("m{}", i), place, nullptr, size));
    }
    return movers;
  }

 private:
  SceneObject* zone_ = nullptr;
};

}  // namespace

// Each case changes one thing the sync caches, without moving the collider's own transform.
TEST(SyncCache, ChangesWithoutAMoveAreSeen) {
  for (int what = 0; what < 5; ++what) {
    SyncScene s;
    auto& zc = s.Zone();
    auto& holder = s.Kinematic("holder", {3, 0, 0}, nullptr, Vector3(0.f));
    auto& mover = Spawn(s.scene, "mover", {0, 0, 0}, &holder.transform());
    mover.transform().SetLocalPosition({0, 0, 0});
    Box(mover);
    s.tw.Frames(3);
    EXPECT_EQ(s.log.Take(), Lines{}) << "case " << what << ": apart before the change";
    switch (what) {
      case 0: zc.size = {8, 1, 1}; break;                        // designer size on the trigger
      case 1: holder.transform().SetLocalScale({8, 1, 1}); holder.transform().SetPosition({3.5f, 0, 0}); break;
      case 2: zc.center = {2.5f, 0, 0}; break;                   // designer centre
      case 3: mover.transform().SetParent(nullptr); mover.transform().SetPosition({0.5f, 0, 0});  // reparent then move
              Body(mover, true); break;
      case 4: s.zone().transform().SetLocalScale({8, 1, 1}); break;  // scale of the trigger's own transform
    }
    s.tw.Frames(2);
    EXPECT_GE(s.log.Count("zone.Enter(mover)") + s.log.Count("zone.Enter(holder)"), 1u) << "case " << what;
  }
}

// Each shape field of each kind of collider, changed on an object that stands still, reaches the next step:
// the body 3 m beside the zone grows into it, then shrinks back out.
TEST(SyncCache, EveryShapeFieldChangedInPlaceIsSeen) {
  struct Case {
    const char* what;
    std::function<Collider&(SceneObject&)> make;
    std::function<void(Collider&, bool)> grow;  // true: into the zone, false: back as made
  };
  auto capsule = [](float radius, float height, int direction) {
    return [=](SceneObject& o) -> Collider& {
      auto& c = o.AddComponent<CapsuleCollider>();
      c.radius = radius;
      c.height = height;
      c.direction = direction;
      return c;
    };
  };
  auto asCapsule = [](Collider& c) -> CapsuleCollider& { return static_cast<CapsuleCollider&>(c); };
  const std::vector<Case> cases{
      {"box size", [](SceneObject& o) -> Collider& { return Box(o); },
       [](Collider& c, bool in) { static_cast<BoxCollider&>(c).size = in ? Vector3(7, 1, 1) : Vector3(1, 1, 1); }},
      {"sphere radius", [](SceneObject& o) -> Collider& { return Sphere(o); },
       [](Collider& c, bool in) { static_cast<SphereCollider&>(c).radius = in ? 3.f : 0.5f; }},
      {"sphere centre", [](SceneObject& o) -> Collider& { return Sphere(o); },
       [](Collider& c, bool in) { c.center = in ? Vector3(-3, 0, 0) : Vector3(0.f); }},
      {"capsule radius", capsule(0.5f, 2.f, 1), [&](Collider& c, bool in) { asCapsule(c).radius = in ? 3.f : 0.5f; }},
      {"capsule height", capsule(0.5f, 1.f, 0), [&](Collider& c, bool in) { asCapsule(c).height = in ? 7.f : 1.f; }},
      {"capsule direction", capsule(0.5f, 7.f, 1), [&](Collider& c, bool in) { asCapsule(c).direction = in ? 0 : 1; }},
  };
  for (const Case& k : cases) {
    SyncScene s;
    s.Zone();
    auto& mover = Spawn(s.scene, "mover", {3, 0, 0});
    Body(mover, true);
    Collider& c = k.make(mover);
    Steps(s.tw, 2);
    EXPECT_EQ(s.log.Take(), Lines{}) << k.what << ": apart before the change";
    k.grow(c, true);
    Steps(s.tw, 1);
    EXPECT_EQ(s.log.Take(), Lines{"zone.Enter(mover)"}) << k.what;
    k.grow(c, false);
    Steps(s.tw, 1);
    EXPECT_EQ(s.log.Take(), Lines{"zone.Exit(mover)"}) << k.what;
  }
}

TEST(SyncCache, SetKinematicAndVelocityAfterIdleStepsApply) {
  SyncScene s;
  auto& o = s.Kinematic("o", {0, 10, 0});
  auto& rb = *o.GetComponent<Rigidbody>();
  s.tw.Frames(5);
  EXPECT_FLOAT_EQ(o.transform().position().y, 10.f);
  rb.SetKinematic(false);
  rb.SetVelocity({0, -5, 0});
  s.tw.Frames(5);
  EXPECT_LT(o.transform().position().y, 10.f);
  rb.SetKinematic(true);
  o.transform().SetPosition({0, 20, 0});
  s.tw.Frames(3);
  EXPECT_FLOAT_EQ(o.transform().position().y, 20.f);
}

TEST(SyncCache, DestroyingBodiesInTheMiddleKeepsOthersFollowing) {
  SyncScene s;
  s.Zone();
  std::vector<SceneObject*> movers = s.Movers(6, 0);
  s.tw.Frames(2);
  Destroy(*movers[1]);
  Destroy(*movers[3]);
  s.tw.Frames(2);
  movers[4]->transform().SetPosition({0, 0, 0});
  s.tw.Frames(1);
  EXPECT_EQ(s.log.Count("zone.Enter(m4)"), 1u);
  movers[4]->transform().SetPosition({10, 0, 0});
  movers[5]->transform().SetPosition({0, 0, 0});
  s.tw.Frames(1);
  EXPECT_EQ(s.log.Count("zone.Enter(m5)"), 1u);
}

// Enough destroys that the world frees its records of them in the middle of the run: the bodies left keep
// following their transforms, their pairs keep going, and those that went end without an exit.
TEST(SyncCache, DestroyingMostBodiesKeepsTheRestFollowingAndTheirPairs) {
  SyncScene s;
  s.Zone();
  std::vector<SceneObject*> movers = s.Movers(300, 10, {0.2f, 0.2f, 0.2f});
  s.tw.Frames(2);
  s.log.Take();
  // Every mover but m0, m1, m2 and those from m250 on goes, a few dozen a frame.
  for (int frame = 0; frame < 8; ++frame) {
    for (int i = 3 + frame * 31; i < std::min(250, 3 + (frame + 1) * 31); ++i) Destroy(*movers[static_cast<size_t>(i)]);
    s.tw.Frames(1);
  }
  const std::vector<std::string> told = s.log.Take();
  for (const std::string& line : told) EXPECT_EQ(line.rfind("zone.Stay(m", 0), 0u) << line;
  EXPECT_EQ(s.scene.System<PhysicsWorld>().colliderCount(), 1u + 3u + 50u);

  movers[0]->transform().SetPosition({10, 0, 0});
  movers[260]->transform().SetPosition({0, 0, 0});
  s.tw.Frames(1);
  EXPECT_EQ(s.log.Count("zone.Exit(m0)"), 1u);
  EXPECT_EQ(s.log.Count("zone.Enter(m260)"), 1u);
  EXPECT_GE(s.log.Count("zone.Stay(m1)"), 1u);
  EXPECT_GE(s.log.Count("zone.Stay(m2)"), 1u);
  const std::set<std::string> expected{"zone.Exit(m0)", "zone.Enter(m260)", "zone.Stay(m1)", "zone.Stay(m2)",
                                       "zone.Stay(m260)"};
  for (const std::string& line : s.log.lines) EXPECT_TRUE(expected.count(line)) << line;
}

// A body that leaves hands its colliders to the body above it; the colliders of other bodies, whose checks
// it does not redo, keep following their own.
TEST(SyncCache, ABodyThatLeavesHandsItsCollidersToTheBodyAbove) {
  SyncScene s;
  s.Zone();
  auto& holder = s.Kinematic("holder", {10, 0, 0}, nullptr, Vector3(0.f));
  auto& inner = s.Kinematic("inner", {10, 0, 0}, &holder.transform());
  auto& bystander = s.Kinematic("bystander", {20, 0, 0});
  s.tw.Frames(2);
  Destroy(*inner.GetComponent<Rigidbody>());
  s.tw.Frames(2);
  holder.transform().SetPosition({0, 0, 0});
  s.tw.Frames(1);
  EXPECT_EQ(s.log.Count("zone.Enter(holder)") + s.log.Count("zone.Enter(inner)"), 1u);
  holder.transform().SetPosition({10, 0, 0});
  bystander.transform().SetPosition({0, 0, 0});
  s.tw.Frames(1);
  EXPECT_EQ(s.log.Count("zone.Enter(bystander)"), 1u);
}

// A collider at the root that is put under a body becomes one of its parts and moves with it, though its
// own transform keeps the local values the reparent gave it.
TEST(SyncCache, ARootColliderPutUnderABodyMovesWithIt) {
  SyncScene s;
  s.Zone();
  auto& carrier = s.Kinematic("carrier", {10, 0, 0}, nullptr, Vector3(0.f));
  auto& crate = Spawn(s.scene, "crate", {20, 0, 0});
  Box(crate);
  s.tw.Frames(2);
  crate.transform().SetParent(&carrier.transform());
  s.tw.Frames(1);
  carrier.transform().SetPosition({-10, 0, 0});
  s.tw.Frames(1);
  EXPECT_EQ(s.log.Count("zone.Enter(crate)"), 1u);
  carrier.transform().SetPosition({10, 0, 0});
  s.tw.Frames(1);
  EXPECT_EQ(s.log.Count("zone.Exit(crate)"), 1u);
}

// A body that fell out of the world costs the sync a glance per step; made kinematic or moved back by
// code, it rejoins at the next step.
TEST(SyncCache, AFallenBodyRejoinsWhenMadeKinematicOrMovedBack) {
  for (const bool kinematic : {true, false}) {
    SyncScene s;
    auto& o = Spawn(s.scene, "o", {0, -49, 0});
    auto& rb = Body(o, false, true);
    Sphere(o);
    s.tw.Seconds(1.0, kStep);
    ASSERT_FALSE(rb.isSimulated()) << kinematic;
    Steps(s.tw, 3);
    EXPECT_FALSE(rb.isSimulated()) << kinematic << ": still out after steps that changed nothing";
    if (kinematic) {
      rb.SetKinematic(true);
    } else {
      o.transform().SetPosition({0, 10, 0});
    }
    const Vector3 from = o.transform().position();
    Steps(s.tw, 1);
    EXPECT_TRUE(rb.isSimulated()) << kinematic;
    if (kinematic) {
      EXPECT_EQ(o.transform().position(), from) << "a kinematic body stays where code leaves it";
    } else {
      EXPECT_LT(o.transform().position().y, 10.f) << "it falls again";
    }
  }
}
