/*
 * Casts rays along +z through small scenes and checks which collider answers, at what distance and
 * under which layer mask. The Raycasts fixture lines up five objects on the z axis, and the
 * RayCase table varies mask, reach and trigger flag over that one scene. TriggerRayCase carries
 * its own scene instead, as a build function and an optional change, so that rays can be compared
 * before and after triggers move, appear or go. Spawned positions are world positions, and a unit
 * box at z answers at z - 0.5, which is where most of the expected distances come from.
 */
#include "PhysicsTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

using namespace engine;
using namespace physics_test;
using testing_support::TestWorld;

namespace {

// An index from 0 to 31, not a mask: SetLayer and Define take it as it is, while ray masks need 1
// << 8 = 256.
constexpr int kEnemyLayer = 8;

// An unknown name gives -1 from NameToLayer but is simply left out of GetMask: "UI" with "Nothing"
// yields 32, the bit of layer 5 alone. Default and Enemy together make 1 + 256 = 257.
TEST(Layers, NamesAndMasks) {
  LayerMask::Define(kEnemyLayer, "Enemy");
  EXPECT_EQ(LayerMask::NameToLayer("Default"), 0);
  EXPECT_EQ(LayerMask::NameToLayer("Ignore Raycast"), 2);
  EXPECT_EQ(LayerMask::NameToLayer("UI"), 5);
  EXPECT_EQ(LayerMask::NameToLayer("Enemy"), kEnemyLayer);
  EXPECT_EQ(LayerMask::NameToLayer("Nothing"), -1);
  EXPECT_EQ(LayerMask::NameToLayer(""), -1);
  EXPECT_EQ(LayerMask::GetMask("Default", "Enemy"), 1 | (1 << kEnemyLayer));
  EXPECT_EQ(LayerMask::GetMask("UI", "Nothing"), 1 << 5);
  EXPECT_EQ(LayerMask::GetMask(), 0);
  EXPECT_EQ(LayerMask::GetMask("Nothing"), 0);
  // Layer 31 uses the sign bit of the int mask, so its mask is negative; code that tests a mask
  // with > 0 would lose it.
  EXPECT_EQ(LayerMask::Bit(31), static_cast<int>(0x80000000u));
}

class Raycasts : public ::testing::Test {
 protected:
  void SetUp() override {
    LayerMask::Define(kEnemyLayer, "Enemy");
    Scene& scene = tw.EmptyScene();
    near_ = &Spawn(scene, "near", {0, 0, 5});
    Box(*near_);
    auto& mid = Spawn(scene, "mid", {0, 0, 10});
    mid.SetLayer(kEnemyLayer);
    Box(mid);
    auto& far = Spawn(scene, "far", {0, 0, 15});
    far.SetLayer(kEnemyLayer);
    Sphere(far, 1.f);
    // The trigger is nearest of all, so a ray that counted triggers unasked would stop here and
    // fail the other cases.
    auto& sensor = Spawn(scene, "sensor", {0, 0, 2});
    Box(sensor, {1, 1, 1}, true);
    auto& ignored = Spawn(scene, "ignored", {0, 0, 3});
    // Layer 2 is "Ignore Raycast", which the default ray mask leaves out and kAllLayers includes.
    ignored.SetLayer(2);
    Box(ignored);
  }
  TestWorld tw;
  // Points into the scene that tw holds; SetUp fills it for the test that moves this object.
  SceneObject* near_ = nullptr;
};

// The distance is compared only when a hit is expected. It doubles as the z of the hit point,
// because the ray starts at the origin and runs along +z.
struct RayCase {
  const char* name;
  int mask;
  float maxDistance;
  bool hitTriggers;
  const char* expected;  // null: no hit
  float distance;
};
// GoogleTest finds this by argument lookup and prints the case name in failures instead of the raw
// bytes of the struct.
void PrintTo(const RayCase& c, std::ostream* os) { *os << c.name; }


// WithParamInterface adds only the parameter; TestWithParam would bring in a second
// ::testing::Test base beside the one from Raycasts.
class RaycastCases : public Raycasts, public ::testing::WithParamInterface<RayCase> {};

TEST_P(RaycastCases, ClosestHitOnTheMaskedLayers) {
  const RayCase& c = GetParam();
  RaycastHit hit;
  const bool got = Physics::Raycast(Ray({0, 0, 0}, {0, 0, 1}), c.maxDistance, c.mask, hit, c.hitTriggers);
  if (!c.expected) {
    EXPECT_FALSE(got);
    EXPECT_EQ(hit.collider, nullptr) << "a miss leaves the hit untouched";
    return;
  }
  // Must be an ASSERT: the lines below dereference hit.collider, which is still null after a miss.
  ASSERT_TRUE(got);
  EXPECT_EQ(hit.collider->gameObject().name(), c.expected);
  EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
  EXPECT_NEAR(hit.point.z, c.distance, 1e-3f);
  // The normal points back at the ray's origin, out of the face that was struck.
  EXPECT_NEAR(hit.normal.z, -1.f, 1e-3f);
}

const int kEnemy = 1 << kEnemyLayer;
// The enemy mask lets the ray pass sensor, ignored and near and stop at mid, 9.5 away; a reach of
// 9 ends short of that face, so nothing is hit. Infinite reach has to give the same 9.5 as a reach
// of 100. Case names become part of the test names, so they must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Masks, RaycastCases,
    ::testing::Values(RayCase{"DefaultLayersSkipIgnoreRaycastAndTriggers", Physics::kDefaultRaycastLayers, 100, false, "near", 4.5f},
                      RayCase{"AllLayersHitIgnoreRaycast", Physics::kAllLayers, 100, false, "ignored", 2.5f},
                      RayCase{"TriggersWhenAsked", Physics::kAllLayers, 100, true, "sensor", 1.5f},
                      RayCase{"EnemyOnly", kEnemy, 100, false, "mid", 9.5f},
                      RayCase{"EnemyBeyondReach", kEnemy, 9.f, false, nullptr, 0},
                      RayCase{"UiHasNothing", 1 << 5, 100, false, nullptr, 0},
                      RayCase{"InfiniteReach", kEnemy, std::numeric_limits<float>::infinity(), false, "mid", 9.5f}),
    [](const auto& p) { return std::string(p.param.name); });

// No frame runs between the move and the rays, so the query itself has to take up the changed
// transform. The first ray then passes the empty place and reaches mid.
TEST_F(Raycasts, SeesObjectsMovedByCodeBeforeAnyStep) {
  near_->transform().SetPosition({5, 0, 5});
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(Ray({0, 0, 0}, {0, 0, 1}), 100, Physics::kDefaultRaycastLayers, hit));
  EXPECT_EQ(hit.collider->gameObject().name(), "mid");
  // The second ray shows that the box was moved to x = 5 and not just dropped from the query.
  ASSERT_TRUE(Physics::Raycast(Ray({5, 0, 0}, {0, 0, 1}), 100, Physics::kDefaultRaycastLayers, hit));
  EXPECT_EQ(hit.collider->gameObject().name(), "near");
}

// The body sits on the parent, which has no collider of its own; the shapes are on two children
// with different layers. A hit must name the child that was struck, and the mask must be tested
// against that child's layer rather than the parent's.
TEST(RaycastBodies, ReportsTheChildColliderOfACompoundWithItsLayer) {
  LayerMask::Define(kEnemyLayer, "Enemy");
  TestWorld tw;
  Scene& scene = tw.EmptyScene();
  auto& enemy = Spawn(scene, "enemy", {0, 0, 10});
  Body(enemy, true);
  auto& shield = Spawn(scene, "shield", {0, 0, 8}, &enemy.transform());
  Box(shield, {2, 2, 0.2f});
  auto& bodyPart = Spawn(scene, "torso", {0, 0, 10}, &enemy.transform());
  bodyPart.SetLayer(kEnemyLayer);
  Box(bodyPart);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(Ray({0, 0, 0}, {0, 0, 1}), 100, Physics::kAllLayers, hit));
  EXPECT_EQ(hit.collider->gameObject().name(), "shield");
  EXPECT_NEAR(hit.distance, 7.9f, 1e-3f);
  // The shield is not on the enemy layer, so this ray goes through it to the torso's face at 10 -
  // 0.5 = 9.5. The first ray stopped at the shield, at 8 - 0.1 = 7.9.
  ASSERT_TRUE(Physics::Raycast(Ray({0, 0, 0}, {0, 0, 1}), 100, LayerMask::GetMask("Enemy"), hit));
  EXPECT_EQ(hit.collider->gameObject().name(), "torso");
  EXPECT_NEAR(hit.distance, 9.5f, 1e-3f);
  EXPECT_EQ(hit.rigidbody(), enemy.GetComponent<Rigidbody>());
}

// Triggers answer rays from a world of their own: a ray that asks for them gets the nearest of a trigger
// and a solid collider whichever comes first, and sees triggers moved, added or switched off since the
// last ray.
struct TriggerRayCase {
  const char* name;
  std::function<void(Scene&)> build;
  std::function<void(Scene&)> change;  // after two steps and a first ray; null: none
  // Applies to the checked rays only; the first ray of a case with a change asks for triggers
  // regardless.
  bool hitTriggers;
  // Not null in any case: the test asserts a hit each time.
  const char* expected;
  float distance;
};

void PrintTo(const TriggerRayCase& c, std::ostream* os) { *os << c.name; }

class TriggerRays : public ::testing::TestWithParam<TriggerRayCase> {};

TEST_P(TriggerRays, NearestOfTriggersAndSolids) {
  const TriggerRayCase& c = GetParam();
  TestWorld tw;
  Scene& scene = tw.EmptyScene();
  c.build(scene);
  Steps(tw, 2);
  // A failed ASSERT returns from this lambda only, so the later casts of the test still run; the
  // text in when tells which one failed.
  auto cast = [&](const char* when) {
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Ray({0, 0, 0}, {0, 0, 1}), 100, Physics::kAllLayers, hit, c.hitTriggers)) << when;
    EXPECT_EQ(hit.collider->gameObject().name(), c.expected) << when;
    EXPECT_NEAR(hit.distance, c.distance, 1e-3f) << when;
    EXPECT_NEAR(hit.point.z, c.distance, 1e-3f) << when;
  };
  if (!c.change) {
    // Without a change the same ray is cast twice, and the first must leave nothing behind that
    // alters the second answer.
    cast("first ray");
    cast("second ray");
    return;
  }
  // Cast for its effect only, with triggers asked for, so that the change below comes after the
  // trigger query has already been used once. Its result is not checked.
  RaycastHit warm;
  Physics::Raycast(Ray({0, 0, 0}, {0, 0, 1}), 100, Physics::kAllLayers, warm, true);
  c.change(scene);
  // Checked before any step, so the change must be seen by the query at once, and again a step
  // later, so the step must not undo it.
  cast("right after the change");
  Steps(tw, 1);
  cast("a step later");
}

SceneObject& Solid(Scene& s, const char* name, float z) {
  auto& o = Spawn(s, name, {0, 0, z});
  Box(o);
  return o;
}

SceneObject& Sensor(Scene& s, const char* name, float z) {
  auto& o = Spawn(s, name, {0, 0, z});
  Box(o, {1, 1, 1}, true);
  return o;
}

// Boxes at z = 3, 6 and 8 answer at 2.5, 5.5 and 7.5. The order of trigger and solid is tried both
// ways, since a query that preferred one kind over the other would pass only half of the pairs.
INSTANTIATE_TEST_SUITE_P(
    Cases, TriggerRays,
    ::testing::Values(
        TriggerRayCase{"TriggerBeforeSolid", [](Scene& s) { Sensor(s, "sensor", 3); Solid(s, "wall", 6); }, nullptr,
                       true, "sensor", 2.5f},
        TriggerRayCase{"SolidBeforeTrigger", [](Scene& s) { Solid(s, "wall", 3); Sensor(s, "sensor", 6); }, nullptr,
                       true, "wall", 2.5f},
        TriggerRayCase{"OnlyATrigger", [](Scene& s) { Sensor(s, "sensor", 8); }, nullptr, true, "sensor", 7.5f},
        TriggerRayCase{"TriggerSkippedUnlessAsked", [](Scene& s) { Sensor(s, "sensor", 3); Solid(s, "wall", 6); },
                       nullptr, false, "wall", 5.5f},
        TriggerRayCase{"TriggerOnAKinematicBodyBeforeSolid",
                       [](Scene& s) {
                         auto& fist = Sensor(s, "fist", 3);
                         Body(fist, true);
                         Solid(s, "wall", 6);
                       },
                       nullptr, true, "fist", 2.5f},
        TriggerRayCase{"TriggerChildBeforeSolidPartOfOneBody",
                       [](Scene& s) {
                         // Solid part and trigger child belong to one body, yet the trigger at 2.5
                         // must win over the solid at 5.5, so the two are told apart per collider
                         // and not per body.
                         auto& enemy = Spawn(s, "enemy", {0, 0, 6});
                         Body(enemy, true);
                         Box(enemy);
                         Box(Spawn(s, "reach", {0, 0, 3}, &enemy.transform()), {1, 1, 1}, true);
                       },
                       nullptr, true, "reach", 2.5f},
        TriggerRayCase{"SolidPartBeforeTriggerChildOfOneBody",
                       [](Scene& s) {
                         auto& enemy = Spawn(s, "enemy", {0, 0, 3});
                         Body(enemy, true);
                         Box(enemy);
                         Box(Spawn(s, "reach", {0, 0, 6}, &enemy.transform()), {1, 1, 1}, true);
                       },
                       nullptr, true, "enemy", 2.5f},
        // From beside the ray, so that only its new place is on it.
        TriggerRayCase{"TriggerMovedInFront",
                       [](Scene& s) {
                         Sensor(s, "sensor", 3).transform().SetPosition({5, 0, 3});
                         Solid(s, "wall", 6);
                       },
                       [](Scene& s) { s.Find("sensor")->transform().SetPosition({0, 0, 3}); }, true, "sensor", 2.5f},
        TriggerRayCase{"TriggerBodyMovedInFront",
                       [](Scene& s) {
                         Body(Sensor(s, "fist", 3), true).transform().SetPosition({0, 5, 3});
                         Solid(s, "wall", 6);
                       },
                       [](Scene& s) { s.Find("fist")->transform().SetPosition({0, 0, 3}); }, true, "fist", 2.5f},
        TriggerRayCase{"TriggerMovedAside",
                       [](Scene& s) { Sensor(s, "sensor", 3); Solid(s, "wall", 6); },
                       [](Scene& s) { s.Find("sensor")->transform().SetPosition({5, 0, 3}); }, true, "wall", 5.5f},
        TriggerRayCase{"TriggerAddedAfterARay",
                       [](Scene& s) {
                         Solid(s, "wall", 6);
                         // Keeps one trigger in the scene, off the ray, so the late one has to be
                         // noticed beside a trigger that was already known.
                         Sensor(s, "aside", 3).transform().SetPosition({5, 0, 3});
                       },
                       [](Scene& s) { Sensor(s, "late", 3); }, true, "late", 2.5f},
        TriggerRayCase{"TriggerSwitchedOffAfterARay",
                       [](Scene& s) { Sensor(s, "sensor", 3); Solid(s, "wall", 6); },
                       [](Scene& s) { s.Find("sensor")->GetComponent<BoxCollider>()->SetEnabled(false); }, true,
                       "wall", 5.5f}),
    [](const ::testing::TestParamInfo<TriggerRayCase>& p) { return std::string(p.param.name); });

}  // namespace
