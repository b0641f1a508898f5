#include "PhysicsTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <ostream>

using namespace engine;
using namespace physics_test;
using Lines = std::vector<std::string>;

namespace {

TEST(Triggers, EnterOnceThenStayEachStepThenExitOnce) {
  TriggerScene s;
  s.Zone("zone", {1, 1, 1});
  auto& mover = s.Mover("mover", {-3, 0, 0});

  struct Case {
    float x;
    Lines expected;
  };
  const Case steps[] = {
      {-2.f, {}},
      {-0.9f, {"zone.Enter(mover)", "mover.Enter(zone)"}},
      {-0.5f, {"zone.Stay(mover)", "mover.Stay(zone)"}},
      {0.f, {"zone.Stay(mover)", "mover.Stay(zone)"}},
      {0.8f, {"zone.Stay(mover)", "mover.Stay(zone)"}},
      {2.f, {"zone.Exit(mover)", "mover.Exit(zone)"}},
      {3.f, {}},
      {0.f, {"zone.Enter(mover)", "mover.Enter(zone)"}},
  };
  int i = 0;
  for (const Case& c : steps) {
    mover.transform().SetPosition({c.x, 0, 0});
    s.Steps(1);
    EXPECT_EQ(s.log.Take(), c.expected) << "step " << i << " at x = " << c.x;
    ++i;
  }
}

// Within a step every Exit comes first, then every Enter, then every Stay; within each, pairs go by their
// colliders' registration (the earlier one's first, then the other's), whatever their places; and each pair
// tells its earlier collider's object before the other's.
TEST(Triggers, AStepTellsExitsThenEntersThenStaysInRegistrationOrder) {
  TriggerScene s;
  s.Zone("zone", {2, 2, 2});
  auto& a = s.Mover("a", {0, 0, 0});
  auto& b = s.Mover("b", {10, 0, 0});
  auto& c = s.Mover("c", {0.5f, 0, 0});
  s.Zone("y", {2, 2, 2}, {4, 0, 0});

  struct Step {
    float a, b, c;
    Lines expected;
  };
  const Step steps[] = {
      {0.f, 10.f, 0.5f, {"zone.Enter(a)", "a.Enter(zone)", "zone.Enter(c)", "c.Enter(zone)"}},
      {4.f, -0.5f, 0.5f,
       {"zone.Exit(a)", "a.Exit(zone)", "zone.Enter(b)", "b.Enter(zone)", "a.Enter(y)", "y.Enter(a)", "zone.Stay(c)",
        "c.Stay(zone)"}},
      {4.f, 3.2f, 2.2f,
       {"zone.Exit(b)", "b.Exit(zone)", "zone.Exit(c)", "c.Exit(zone)", "b.Enter(y)", "y.Enter(b)", "a.Stay(y)",
        "y.Stay(a)"}},
      {0.f, 3.2f, 3.5f,
       {"a.Exit(y)", "y.Exit(a)", "zone.Enter(a)", "a.Enter(zone)", "c.Enter(y)", "y.Enter(c)", "b.Stay(y)",
        "y.Stay(b)"}},
  };
  int i = 0;
  for (const Step& step : steps) {
    a.transform().SetPosition({step.a, 0, 0});
    b.transform().SetPosition({step.b, 0, 0});
    c.transform().SetPosition({step.c, 0, 0});
    s.Steps(1);
    EXPECT_EQ(s.log.Take(), step.expected) << "step " << i++;
  }
}

// Which kinds of sides make a trigger pair.
struct Side {
  enum Kind { Static, Kinematic, Dynamic } kind;
  bool trigger;
};

struct PairCase {
  const char* name;
  Side a, b;
  bool counts;
};
void PrintTo(const PairCase& c, std::ostream* os) { *os << c.name; }


class TriggerPairs : public ::testing::TestWithParam<PairCase> {};

TEST_P(TriggerPairs, CountOnlyWithATriggerAndARigidBody) {
  const PairCase& c = GetParam();
  TriggerScene s;
  auto make = [&](const char* name, const Side& side, float x) {
    auto& o = Spawn(s.scene, name, {x, 0, 0});
    if (side.kind != Side::Static) Body(o, side.kind == Side::Kinematic);
    Box(o, {1, 1, 1}, side.trigger);
    Record(o, s.log);
  };
  make("a", c.a, 0.f);
  make("b", c.b, 0.5f);
  s.Steps(2);
  const Lines expected = c.counts ? Lines{"a.Enter(b)", "b.Enter(a)", "a.Stay(b)", "b.Stay(a)"} : Lines{};
  EXPECT_EQ(s.log.Take(), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, TriggerPairs,
    ::testing::Values(PairCase{"KinematicTriggerAndKinematicSolid", {Side::Kinematic, true}, {Side::Kinematic, false}, true},
                      PairCase{"TwoKinematicTriggers", {Side::Kinematic, true}, {Side::Kinematic, true}, true},
                      PairCase{"StaticTriggerAndKinematicSolid", {Side::Static, true}, {Side::Kinematic, false}, true},
                      PairCase{"KinematicTriggerAndStaticSolid", {Side::Kinematic, true}, {Side::Static, false}, true},
                      PairCase{"StaticTriggerAndKinematicTrigger", {Side::Static, true}, {Side::Kinematic, true}, true},
                      PairCase{"StaticTriggerAndDynamicSolid", {Side::Static, true}, {Side::Dynamic, false}, true},
                      PairCase{"TwoStaticTriggers", {Side::Static, true}, {Side::Static, true}, false},
                      PairCase{"StaticTriggerAndStaticSolid", {Side::Static, true}, {Side::Static, false}, false},
                      PairCase{"TwoKinematicSolids", {Side::Kinematic, false}, {Side::Kinematic, false}, false}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(Triggers, TriggerAndSolidOfTheSameBodyAreNoPair) {
  TriggerScene s;
  auto& body = s.Mover("body", {}, false);
  auto& sensor = Spawn(s.scene, "sensor", {0.2f, 0, 0}, &body.transform());
  Sphere(sensor, 0.5f, true);
  Record(sensor, s.log);
  s.Steps(2);
  EXPECT_TRUE(s.log.lines.empty());
}

// Ways a collider leaves the world mid-overlap: none of them reports an exit.
enum class Leave { DisableCollider, DeactivateObject, DeactivateParent };

void PrintTo(Leave way, std::ostream* os) {
  constexpr const char* kNames[] = {"DisableCollider", "DeactivateObject", "DeactivateParent"};
  *os << kNames[static_cast<int>(way)];
}

class LeavingMidOverlap : public ::testing::TestWithParam<Leave> {};

TEST_P(LeavingMidOverlap, EndsThePairWithoutExitAndComingBackEntersAgain) {
  TriggerScene s;
  s.Zone("zone", {2, 2, 2});
  auto& holder = Spawn(s.scene, "holder");
  auto& mover = s.Mover("mover", {0.5f, 0, 0}, true, &holder.transform());
  auto& box = *mover.GetComponent<BoxCollider>();
  s.Steps(2);
  ASSERT_EQ(s.log.Take(), (Lines{"zone.Enter(mover)", "mover.Enter(zone)", "zone.Stay(mover)", "mover.Stay(zone)"}));

  auto setPresent = [&](bool on) {
    switch (GetParam()) {
      case Leave::DisableCollider: box.SetEnabled(on); break;
      case Leave::DeactivateObject: mover.SetActive(on); break;
      case Leave::DeactivateParent: holder.SetActive(on); break;
    }
  };
  setPresent(false);
  s.Steps(3);
  EXPECT_TRUE(s.log.Take().empty()) << "no exit, no stay while it is away";
  setPresent(true);
  s.Steps(2);
  EXPECT_EQ(s.log.Take(), (Lines{"zone.Enter(mover)", "mover.Enter(zone)", "zone.Stay(mover)", "mover.Stay(zone)"}));
}

INSTANTIATE_TEST_SUITE_P(Ways, LeavingMidOverlap,
                         ::testing::Values(Leave::DisableCollider, Leave::DeactivateObject, Leave::DeactivateParent));

TEST(Triggers, DestroyedSideNeverExits) {
  TriggerScene s;
  s.Zone("zone", {2, 2, 2});
  auto& mover = s.Mover("mover", {0.5f, 0, 0}, false);
  s.Steps(1);
  ASSERT_EQ(s.log.Take(), (Lines{"zone.Enter(mover)"}));
  Destroy(mover);
  s.Steps(1);  // still there during this frame's step, gone at its end
  EXPECT_EQ(s.log.Take(), (Lines{"zone.Stay(mover)"}));
  s.Steps(3);
  EXPECT_TRUE(s.log.Take().empty());
}

TEST(Triggers, ChildCollidersReportToTheirObjectAndToTheBodysObject) {
  TriggerScene s;
  auto& enemy = Spawn(s.scene, "enemy");
  Body(enemy, true);
  Record(enemy, s.log);
  // Two solid children in the body's compound; only the foot reaches the zone, so the argument must be it.
  auto& head = Spawn(s.scene, "head", {0, 3, 0}, &enemy.transform());
  Box(head);
  Record(head, s.log);
  auto& foot = Spawn(s.scene, "foot", {0, -3, 0}, &enemy.transform());
  Box(foot);
  Record(foot, s.log);
  s.Zone("zone", {1, 1, 1}, {0, -3.5f, 0});
  // A trigger child of the same body touching a static solid.
  auto& hand = Spawn(s.scene, "hand", {3, 0, 0}, &enemy.transform());
  Sphere(hand, 0.5f, true);
  Record(hand, s.log);
  auto& wall = Spawn(s.scene, "wall", {3.8f, 0, 0});
  Box(wall);
  Record(wall, s.log);

  s.Steps(1);
  // Pairs in the order their colliders registered: (foot, zone) then (hand, wall).
  EXPECT_EQ(s.log.Take(), (Lines{"foot.Enter(zone)", "enemy.Enter(zone)", "zone.Enter(foot)", "hand.Enter(wall)",
                               "enemy.Enter(wall)", "wall.Enter(hand)"}));
  Collider* footCollider = foot.GetComponent<BoxCollider>();
  EXPECT_EQ(footCollider->attachedRigidbody(), enemy.GetComponent<Rigidbody>());
  EXPECT_EQ(wall.GetComponent<BoxCollider>()->attachedRigidbody(), nullptr);
}

// Destroys (at once) whatever tagged "Bomb" enters; may also switch its own collider off.
class Killer : public Component {
 public:
  TriggerLog* log = nullptr;
  bool disableSelfOnEnter = false;
  void OnTriggerEnter(Collider& other) override {
    log->Add("killer.Enter(" + other.gameObject().name() + ")");
    if (other.CompareTag("Bomb")) DestroyImmediate(other.gameObject());
    if (disableSelfOnEnter) GetComponent<BoxCollider>()->SetEnabled(false);
  }
};

TEST(Triggers, CallbacksMayDestroyTheOtherSide) {
  TriggerScene s;
  s.Zone("zone", {3, 3, 3}, {}, false).AddComponent<Killer>().log = &s.log;
  auto& bomb = s.Mover("bomb", {0.5f, 0, 0});
  bomb.SetTag("Bomb");
  s.Mover("gold", {-0.5f, 0, 0});
  Ref<SceneObject> bombRef = &bomb;

  s.Steps(1);
  EXPECT_EQ(bombRef, nullptr);
  EXPECT_EQ(s.log.Take(), (Lines{"killer.Enter(bomb)", "killer.Enter(gold)", "gold.Enter(zone)"}))
      << "the destroyed bomb hears nothing more, the gold's pair goes on";
  s.Steps(2);
  EXPECT_EQ(s.log.Take(), (Lines{"gold.Stay(zone)", "gold.Stay(zone)"}));
}

TEST(Triggers, CallbackDisablingItsOwnColliderEndsItsOtherPairsAtOnce) {
  TriggerScene s;
  auto& killer = s.Zone("zone", {3, 3, 3}, {}, false).AddComponent<Killer>();
  killer.log = &s.log;
  killer.disableSelfOnEnter = true;
  for (const char* name : {"a", "b"}) s.Mover(name, {0.5f, 0, 0});
  s.Steps(1);
  EXPECT_EQ(s.log.Take(), (Lines{"killer.Enter(a)"}));
  s.Steps(2);
  EXPECT_TRUE(s.log.Take().empty());
}

TEST(Triggers, DynamicBodyFallingThroughAStaticTriggerEntersAndExits) {
  TriggerScene s;
  s.Zone("zone", {4, 1, 4});
  auto& ball = Spawn(s.scene, "ball", {0, 3, 0});
  Body(ball, false, true);
  Sphere(ball, 0.25f);
  s.tw.Seconds(2.0, kStep);
  EXPECT_LT(ball.transform().position().y, -3.f) << "a trigger never holds anything up";
  ASSERT_GE(s.log.lines.size(), 3u);
  EXPECT_EQ(s.log.lines.front(), "zone.Enter(ball)");
  EXPECT_EQ(s.log.lines.back(), "zone.Exit(ball)");
  EXPECT_EQ(s.log.Count("zone.Enter(ball)"), 1u);
}

// Faces that touch on paper land a rounding error apart in floats (-0.4 + 0.5 is just under 0.1, 1.6 - 1.5
// just over): the pair must still be found, placed by object or by collider centre, along any axis. The
// same boxes a visible gap apart stay apart.
struct TouchCase {
  const char* name;
  int axis;
  bool byCenter;   // the bodies stay at the origin and the colliders' centres carry the offsets
  float gap;       // added to the second box's offset
  bool bothTriggers;
  bool enters;
};

void PrintTo(const TouchCase& c, std::ostream* os) { *os << c.name; }

class RoundedFaceTouch : public ::testing::TestWithParam<TouchCase> {};

TEST_P(RoundedFaceTouch, IsStillATriggerPair) {
  const TouchCase& c = GetParam();
  TriggerScene s;
  auto along = [&c](float v) {
    Vector3 p(0.f);
    p[c.axis] = v;
    return p;
  };
  auto size = [&c](float width) {
    Vector3 extent(1.f);
    extent[c.axis] = width;
    return extent;
  };
  auto make = [&](const char* name, float offset, float width, bool trigger) {
    auto& o = Spawn(s.scene, name, c.byCenter ? Vector3(0.f) : along(offset));
    Body(o, true);
    auto& box = Box(o, size(width), trigger);
    if (c.byCenter) box.center = along(offset);
    Record(o, s.log);
  };
  make("zone", -0.4f, 1.f, true);             // far face at 0.1
  make("mover", 1.6f + c.gap, 3.f, c.bothTriggers);  // near face at 0.1
  s.Steps(2);
  const Lines expected =
      c.enters ? Lines{"zone.Enter(mover)", "mover.Enter(zone)", "zone.Stay(mover)", "mover.Stay(zone)"} : Lines{};
  EXPECT_EQ(s.log.Take(), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Faces, RoundedFaceTouch,
    ::testing::Values(TouchCase{"AlongX", 0, false, 0.f, false, true},
                      TouchCase{"AlongY", 1, false, 0.f, false, true},
                      TouchCase{"AlongZ", 2, false, 0.f, false, true},
                      TouchCase{"AlongXByColliderCentre", 0, true, 0.f, false, true},
                      TouchCase{"AlongZByColliderCentre", 2, true, 0.f, false, true},
                      TouchCase{"TwoTriggers", 0, false, 0.f, true, true},
                      TouchCase{"ApartAlongX", 0, false, 1e-3f, false, false},
                      TouchCase{"ApartAlongZByColliderCentre", 2, true, 1e-3f, false, false}),
    [](const ::testing::TestParamInfo<TouchCase>& p) { return std::string(p.param.name); });

// Components that override one trigger hook each, beside each other on one object: once the empty hooks
// are noted, each still gets every call of its own.
class EnterOnly : public Component {
 public:
  TriggerLog* log = nullptr;
  void OnTriggerEnter(Collider& other) override { log->Add("enterOnly.Enter(" + other.gameObject().name() + ")"); }
};
class StayOnly : public Component {
 public:
  TriggerLog* log = nullptr;
  void OnTriggerStay(Collider& other) override { log->Add("stayOnly.Stay(" + other.gameObject().name() + ")"); }
};
class ExitOnly : public Component {
 public:
  TriggerLog* log = nullptr;
  void OnTriggerExit(Collider& other) override { log->Add("exitOnly.Exit(" + other.gameObject().name() + ")"); }
};

struct HookReceiverCase {
  const char* name;
  bool onBodyObject;  // the receivers sit on the body's object, the collider on a child of it
};

void PrintTo(const HookReceiverCase& c, std::ostream* os) { *os << c.name; }

class OneHookReceivers : public ::testing::TestWithParam<HookReceiverCase> {
 protected:
  struct Rig {
    SceneObject& zone;
    SceneObject& mover;  // the body's object: the receivers go there
  };
  // A trigger zone at the origin and a kinematic body at `x` whose box sits on its own object or on a child,
  // as the case says.
  Rig ZoneAndMover(TriggerScene& s, float x) {
    auto& zone = s.Zone("zone", {1, 1, 1}, {}, false);
    if (!GetParam().onBodyObject) return {zone, s.Mover("mover", {x, 0, 0}, false)};
    auto& mover = Spawn(s.scene, "mover", {x, 0, 0});
    Body(mover, true);
    Box(Spawn(s.scene, "part", {x, 0, 0}, &mover.transform()));
    return {zone, mover};
  }
};

TEST_P(OneHookReceivers, EachGetsEveryCallOfItsOwnHook) {
  TriggerScene s;
  SceneObject& mover = ZoneAndMover(s, -3).mover;
  auto& stay = mover.AddComponent<StayOnly>();
  stay.log = &s.log;
  auto& enter = mover.AddComponent<EnterOnly>();
  enter.log = &s.log;
  auto& exit = mover.AddComponent<ExitOnly>();
  exit.log = &s.log;

  struct Step {
    float x;
    Lines expected;
  };
  const Step steps[] = {
      {0.f, {"enterOnly.Enter(zone)"}},
      {0.2f, {"stayOnly.Stay(zone)"}},
      {0.4f, {"stayOnly.Stay(zone)"}},
      {3.f, {"exitOnly.Exit(zone)"}},
      {0.f, {"enterOnly.Enter(zone)"}},
      {-0.2f, {"stayOnly.Stay(zone)"}},
      {-3.f, {"exitOnly.Exit(zone)"}},
  };
  int i = 0;
  for (const Step& step : steps) {
    mover.transform().SetPosition({step.x, 0, 0});
    s.Steps(1);
    EXPECT_EQ(s.log.Take(), step.expected) << "step " << i++ << " at x = " << step.x;
  }
  EXPECT_TRUE(stay.KnownEmpty(Component::Hook::TriggerEnter) && stay.KnownEmpty(Component::Hook::TriggerExit));
  EXPECT_FALSE(stay.KnownEmpty(Component::Hook::TriggerStay));
  EXPECT_TRUE(enter.KnownEmpty(Component::Hook::TriggerStay) && enter.KnownEmpty(Component::Hook::TriggerExit));
  EXPECT_FALSE(enter.KnownEmpty(Component::Hook::TriggerEnter));
  EXPECT_FALSE(exit.KnownEmpty(Component::Hook::TriggerExit));
}

// Puts a Stay listener on the other side the first time it hears a Stay.
class ListenerAdder : public Component {
 public:
  TriggerLog* log = nullptr;
  void OnTriggerStay(Collider& other) override {
    if (added) return;
    added = true;
    other.gameObject().AddComponent<StayOnly>().log = log;
  }
  bool added = false;
};

// A side where nobody had a Stay hook when the step began is still told, in that very step, once a callback
// before its turn gave it one.
TEST(Triggers, AListenerAddedByACallbackHearsTheRestOfThatStep) {
  TriggerScene s;
  s.Zone("zone", {2, 2, 2}, {}, false).AddComponent<ListenerAdder>().log = &s.log;
  s.Mover("mover", {0.5f, 0, 0}, false);
  s.Steps(1);  // the Enter, which nobody logs
  EXPECT_EQ(s.log.Take(), Lines{});
  s.Steps(1);  // the first Stay: the zone's turn comes first and gives the mover its listener
  EXPECT_EQ(s.log.Take(), Lines{"stayOnly.Stay(zone)"});
  s.Steps(1);
  EXPECT_EQ(s.log.Take(), Lines{"stayOnly.Stay(zone)"});
}

// A held pair nobody listens to is not kept at all: a listener added to either side while it holds, on the
// collider's object or on the body's, finds it as a pair that begins (its Stays come from the step after).
// Once someone hears it, a listener added on the other side gets the very next Stay.
TEST_P(OneHookReceivers, AStayListenerAddedWhileAPairHoldsIsToldFromTheStepAfter) {
  TriggerScene s;
  const auto [zone, mover] = ZoneAndMover(s, 0);
  s.Steps(5);  // entered, then held with no listener on either side
  auto& stay = mover.AddComponent<StayOnly>();
  stay.log = &s.log;
  s.Steps(1);
  EXPECT_EQ(s.log.Take(), Lines{}) << "an Enter, which it does not hear";
  s.Steps(1);
  EXPECT_EQ(s.log.Take(), Lines{"stayOnly.Stay(zone)"});
  auto& zoneStay = zone.AddComponent<StayOnly>();
  zoneStay.log = &s.log;
  s.Steps(1);
  const Lines both = s.log.Take();
  EXPECT_EQ(both.size(), 2u);
  EXPECT_NE(std::find(both.begin(), both.end(), "stayOnly.Stay(zone)"), both.end());
  // Removing the listener (it goes at the end of the frame) quiets that side again; the other keeps hearing.
  s.scene.Destroy(stay);
  s.Steps(1);
  s.log.Take();
  s.Steps(2);
  const Lines after = s.log.Take();
  EXPECT_EQ(after.size(), 2u);
  for (const std::string& line : after) EXPECT_NE(line, "stayOnly.Stay(zone)");
}

INSTANTIATE_TEST_SUITE_P(Places, OneHookReceivers,
                         ::testing::Values(HookReceiverCase{"OnTheColliderObject", false},
                                           HookReceiverCase{"OnTheBodyObject", true}),
                         [](const ::testing::TestParamInfo<HookReceiverCase>& p) { return std::string(p.param.name); });

}  // namespace
