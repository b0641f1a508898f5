// The trigger search keeps its answers between steps and looks again only where something moved or
// someone listens: what it reports must still be what a search of every pair from scratch would find.
#include "PhysicsTestSupport.h"

#include "engine/core/Random.h"
#include "engine/physics/ShapeOverlap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <ostream>
#include <set>

using namespace engine;
using namespace physics_test;
using Lines = std::vector<std::string>;

namespace {

// A name with a number, built without `"x" + std::string` (which g++ 12 warns about wrongly at -O2).
std::string Named(char prefix, int i) {
  std::string name(1, prefix);
  name += std::to_string(i);
  return name;
}

struct Piece {
  SceneObject* object;
  Collider* collider;
  bool body;
  bool listens;
};

// Every pair that touches, worked out from the colliders' shapes where their transforms stand, with the
// pair rules of the physics world: at least one trigger, at least one body, not one body twice.
std::set<std::pair<int, int>> TouchingFromScratch(const std::vector<Piece>& pieces) {
  std::vector<detail::PlacedShape> placed;
  for (const Piece& p : pieces) {
    const Transform& t = p.collider->transform();
    const detail::ColliderShape shape = p.collider->worldShape();
    placed.push_back(detail::Place(shape, t.position() + t.rotation() * shape.offset, glm::mat3_cast(t.rotation()),
                                   1e-4f));
  }
  std::set<std::pair<int, int>> touching;
  for (size_t i = 0; i < pieces.size(); ++i)
    for (size_t j = i + 1; j < pieces.size(); ++j) {
      const Piece& a = pieces[i];
      const Piece& b = pieces[j];
      if (!a.collider->isTrigger && !b.collider->isTrigger) continue;
      if (!a.body && !b.body) continue;
      if (detail::ShapesOverlap(placed[i], placed[j]))
        touching.emplace(static_cast<int>(i), static_cast<int>(j));
    }
  return touching;
}

// What the recorders of the pieces that listen would log for the change from `before` to `now`.
Lines Expected(const std::vector<Piece>& pieces, const std::set<std::pair<int, int>>& before,
               const std::set<std::pair<int, int>>& now) {
  Lines lines;
  auto tell = [&](const std::pair<int, int>& pair, const char* what) {
    const Piece& a = pieces[static_cast<size_t>(pair.first)];
    const Piece& b = pieces[static_cast<size_t>(pair.second)];
    if (a.listens) lines.push_back(a.object->name() + "." + what + "(" + b.object->name() + ")");
    if (b.listens) lines.push_back(b.object->name() + "." + what + "(" + a.object->name() + ")");
  };
  for (const auto& pair : before)
    if (!now.count(pair)) tell(pair, "Exit");
  for (const auto& pair : now) tell(pair, before.count(pair) ? "Stay" : "Enter");
  std::sort(lines.begin(), lines.end());
  return lines;
}

// Objects that wander, rest for a while, jump away and come back to the very place they left, among
// listeners that move and listeners that stand still (and, in the second round, colliders that switch
// between trigger and solid, listeners among them): step after step, the log matches the search from
// scratch.
TEST(TriggerSearch, MatchesASearchFromScratchWhateverMovesOrRests) {
  for (const bool switches : {false, true})
  for (uint32_t seed : {1u, 2u, 3u, 4u}) {
    TriggerScene s;
    RandomGenerator random(seed);
    std::vector<Piece> pieces;
    for (int i = 0; i < 36; ++i) {
      const bool body = i % 3 != 0;
      const bool trigger = i % 2 == 0 || !body;
      const bool listens = i % 5 == 0;
      auto& o = Spawn(s.scene, Named('o', i),
                      {random.Range(-4.f, 4.f), random.Range(-1.f, 1.f), random.Range(-4.f, 4.f)});
      if (body) Body(o, true);
      Collider* c = i % 4 == 1 ? static_cast<Collider*>(&Sphere(o, random.Range(0.3f, 0.9f), trigger))
                               : &Box(o, {random.Range(0.4f, 2.f), random.Range(0.4f, 2.f), random.Range(0.4f, 2.f)},
                                      trigger);
      if (listens) Record(o, s.log);
      pieces.push_back({&o, c, body, listens});
    }
    std::set<std::pair<int, int>> before;
    std::map<int, Vector3> away;  // pieces that jumped, and where they left from
    for (int step = 0; step < 120; ++step) {
      for (size_t i = 0; i < pieces.size(); ++i) {
        Transform& t = pieces[i].object->transform();
        const int roll = random.Range(0, 10);
        const int key = static_cast<int>(i);
        if (away.count(key)) {
          if (roll < 3) {
            t.SetPosition(away[key]);
            away.erase(key);
          }
        } else if (roll < 3) {
          t.SetPosition(t.position() + Vector3(random.Range(-0.3f, 0.3f), 0, random.Range(-0.3f, 0.3f)));
        } else if (roll == 3 && random.Range(0, 4) == 0) {
          away[key] = t.position();
          t.SetPosition(t.position() + Vector3(30, 0, 0));
        }
        // else it rests where it stands
        if (switches && random.Range(0, 12) == 0) pieces[i].collider->isTrigger = !pieces[i].collider->isTrigger;
      }
      const auto now = TouchingFromScratch(pieces);
      s.Steps(1);
      Lines got = s.log.Take();
      std::sort(got.begin(), got.end());
      ASSERT_EQ(got, Expected(pieces, before, now)) << "seed " << seed << ", step " << step << ", switches " << switches;
      before = now;
    }
  }
}

// A pile of bodies whose triggers all overlap each other, and nobody on them listens: once their empty
// hooks are known, the pile's pairs are neither tracked nor tested, and while it rests the zone it lies
// in is not tested against it either. A listener that moves into the pile is told as always.
TEST(TriggerSearch, ARestingPileNobodyHearsCostsNoTests) {
  TriggerScene s;
  s.Zone("zone", {10, 10, 10});
  std::vector<SceneObject*> pile;
  for (int i = 0; i < 40; ++i) {
    auto& o = Spawn(s.scene, Named('p', i), {0.01f * static_cast<float>(i), 0, 0});
    Body(o, true);
    Box(o, {1, 1, 1}, true);
    Box(Spawn(s.scene, Named('c', i), {0.01f * static_cast<float>(i), 0, 0}, &o.transform()), {1, 1, 1}, true);
    pile.push_back(&o);
  }
  // Its members move once, apart and together again, so that every empty hook gets noted.
  s.Steps(2);
  for (SceneObject* o : pile) o->transform().SetPosition(o->transform().position() + Vector3(0, 20, 0));
  s.Steps(1);
  for (SceneObject* o : pile) o->transform().SetPosition(o->transform().position() - Vector3(0, 20, 0));
  s.Steps(1);
  s.log.Take();
  auto& physics = s.physics();
  s.Steps(3);
  EXPECT_EQ(physics.testedTriggerPairCount(), 0u) << "nothing moved";
  EXPECT_EQ(physics.touchingTriggerPairCount(), 80u) << "the zone with each trigger of the pile, and no more";
  const Lines held = s.log.Take();
  EXPECT_EQ(held.size(), 3u * 80u) << "the zone's Stays, and no more";
  EXPECT_EQ(std::count_if(held.begin(), held.end(), [](const std::string& l) { return l.rfind("zone.Stay(", 0) == 0; }),
            3 * 80);

  auto& probe = Spawn(s.scene, "probe", {30, 0, 0});
  Body(probe, true);
  Sphere(probe, 0.5f, true);
  Record(probe, s.log);
  s.Steps(1);
  s.log.Take();
  probe.transform().SetPosition({0.2f, 0, 0});
  s.Steps(1);
  const Lines told = s.log.Take();
  EXPECT_EQ(std::count(told.begin(), told.end(), "probe.Enter(p0)"), 1);
  EXPECT_EQ(std::count(told.begin(), told.end(), "probe.Enter(c39)"), 1);
  EXPECT_EQ(std::count_if(told.begin(), told.end(), [](const std::string& l) { return l.rfind("probe.Enter(", 0) == 0; }),
            81) << "the pile's 80 triggers and the zone";
  EXPECT_LE(physics.testedTriggerPairCount(), 81u) << "the probe's pairs, not the pile's among itself";
}

// A listener put on an object whose collider already lies in a pair that nobody heard: the pair was not
// kept, so the listener is told Enter at the next step (as for a pair that begins then), then Stay.
TEST(TriggerSearch, AListenerAddedToAPairNobodyHeardIsToldEnterThenStay) {
  TriggerScene s;
  auto& zone = s.Zone("zone", {2, 2, 2}, {}, false);
  auto& mover = s.Mover("mover", {0.5f, 0, 0}, false);
  // Held, then apart and together again: every hook of the components on both sides has been called.
  s.Steps(2);
  mover.transform().SetPosition({5, 0, 0});
  s.Steps(1);
  mover.transform().SetPosition({0.5f, 0, 0});
  s.Steps(3);
  EXPECT_EQ(s.physics().touchingTriggerPairCount(), 0u) << "nobody hears it: not kept";
  Record(zone, s.log);
  s.Steps(1);
  EXPECT_EQ(s.log.Take(), Lines{"zone.Enter(mover)"});
  s.Steps(1);
  EXPECT_EQ(s.log.Take(), Lines{"zone.Stay(mover)"});
}

// Who hears a trigger changes with the body it belongs to, also when no component is added or destroyed
// anywhere: a trigger moved under a listening body is heard from the next step, and when it moves out again
// the pair ends without a word to the body it left.
TEST(TriggerSearch, ATriggerThatChangesBodyIsHeardByItsNewBody) {
  TriggerScene s;
  auto& listener = Spawn(s.scene, "listener", {10, 0, 0});
  Body(listener, true);
  Record(listener, s.log);
  s.Mover("solid", {}, false);
  auto& sensor = s.Zone("sensor", {1, 1, 1}, {0.5f, 0, 0}, false);
  s.Steps(2);
  EXPECT_EQ(s.log.Take(), Lines{}) << "the sensor's pair with the solid has nobody to hear it";

  sensor.transform().SetParent(&listener.transform());  // keeps its place: it still touches the solid
  s.Steps(1);
  EXPECT_EQ(s.log.Take(), Lines{"listener.Enter(solid)"});
  s.Steps(1);
  EXPECT_EQ(s.log.Take(), Lines{"listener.Stay(solid)"});

  sensor.transform().SetParent(nullptr);
  s.Steps(2);
  EXPECT_EQ(s.log.Take(), Lines{}) << "its own object hears nothing, and the listener is no side of it any more";
}

// Triggers nobody hears are looked at only within reach of a listener, judged from their centres: a shape
// whose tip or corner lies far from its centre must still meet a listener there, trigger or solid, and miss
// one a hair beyond.
struct FarTipCase {
  const char* name;
  enum Kind { Box, Capsule, Sphere } kind;
  bool solidListener;
};

void PrintTo(const FarTipCase& c, std::ostream* os) { *os << c.name; }

class FarTip : public ::testing::TestWithParam<FarTipCase> {};

TEST_P(FarTip, AnUnheardTriggerMeetsAListenerAtItsFarthestPoint) {
  const FarTipCase& c = GetParam();
  TriggerScene s;
  auto& zone = Spawn(s.scene, "zone");
  zone.transform().SetRotation(Euler({35.f, 45.f, 0.f}));
  Vector3 tip{};  // the shape's farthest point from its centre, in the zone's own frame
  switch (c.kind) {
    case FarTipCase::Box:
      Box(zone, {6, 6, 6}, true);
      tip = {3, 3, 3};
      break;
    case FarTipCase::Capsule: {
      auto& capsule = zone.AddComponent<CapsuleCollider>();
      capsule.isTrigger = true;
      capsule.radius = 0.1f;
      capsule.height = 10.f;
      capsule.direction = 0;
      tip = {5, 0, 0};
      break;
    }
    case FarTipCase::Sphere:
      Sphere(zone, 5.f, true);
      tip = {0, 0, 5};
      break;
  }
  const Vector3 corner = zone.transform().rotation() * tip;
  const Vector3 out = glm::normalize(corner);
  auto& listener = Spawn(s.scene, "listener", corner + out * 0.1f);
  Body(listener, true);
  Sphere(listener, 0.2f, !c.solidListener);
  Record(listener, s.log);

  s.Steps(1);
  EXPECT_EQ(s.log.Take(), Lines{"listener.Enter(zone)"});
  listener.transform().SetPosition(corner + out * 0.3f);
  s.Steps(1);
  EXPECT_EQ(s.log.Take(), Lines{"listener.Exit(zone)"});
  listener.transform().SetPosition(corner + out * 0.15f);
  s.Steps(1);
  EXPECT_EQ(s.log.Take(), Lines{"listener.Enter(zone)"});
}

INSTANTIATE_TEST_SUITE_P(Shapes, FarTip,
                         ::testing::Values(FarTipCase{"CubeCornerAndTrigger", FarTipCase::Box, false},
                                           FarTipCase{"CubeCornerAndSolid", FarTipCase::Box, true},
                                           FarTipCase{"CapsuleEndAndTrigger", FarTipCase::Capsule, false},
                                           FarTipCase{"CapsuleEndAndSolid", FarTipCase::Capsule, true},
                                           FarTipCase{"SphereAndTrigger", FarTipCase::Sphere, false}),
                         [](const ::testing::TestParamInfo<FarTipCase>& p) { return std::string(p.param.name); });

}  // namespace

namespace {

// A component like a pickup's: it does its own work and has no trigger hook.
class Spinner : public Component {
 public:
  float angle = 0;
  void Update() override { angle += 1; }
};

// A thousand pickups at one spot, each a body with two triggers and a component that hears nothing: none of
// their pairs is kept or tested, from the first step on (what is not heard costs nothing, however much it
// overlaps), and a zone that listens is told about each of them once.
TEST(TriggerSearch, AThousandOverlappingPickupsNobodyHearsKeepNoPairs) {
  TriggerScene s;
  for (int i = 0; i < 1000; ++i) {
    auto& o = Spawn(s.scene, "gold");
    Body(o, true);
    Sphere(o, 0.5f, true);
    Box(Spawn(s.scene, "collect", {}, &o.transform()), {1, 1, 1}, true);
    o.AddComponent<Spinner>();
  }
  auto& physics = s.physics();
  s.Steps(1);
  EXPECT_EQ(physics.touchingTriggerPairCount(), 0u);
  EXPECT_EQ(physics.testedTriggerPairCount(), 0u);
  s.Zone("zone", {3, 3, 3});
  s.Steps(2);
  EXPECT_EQ(physics.touchingTriggerPairCount(), 2000u) << "the zone with each trigger, and no more";
  EXPECT_EQ(s.log.Count("zone.Enter(gold)") + s.log.Count("zone.Enter(collect)"), 2000u);
}

}  // namespace
