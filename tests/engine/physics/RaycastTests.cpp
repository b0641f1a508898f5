/*
 * Checks the layer table in both directions, name to index and index to name, and then what a
 * raycast reports for a given mask, reach and trigger flag. The table cases share the fixture's
 * row of objects on the z axis and look along it from the origin. The last two tests cover an
 * object moved by code with no step in between, and a body whose colliders sit on its children.
 */
#include "PhysicsTestSupport.h"

#include <gtest/gtest.h>

using namespace engine;
using namespace physics_test;
using testing_support::TestWorld;

namespace {

constexpr int kEnemyLayer = 8;

// Failed lookups give a value instead of an error: an unknown name gives -1, and an index with no
// name (1) or outside 0 to 31 (32, -1) gives an empty string. GetMask skips names it does not
// know.
TEST(Layers, NamesAndMasks) {
  LayerMask::Define(kEnemyLayer, "Enemy");
  EXPECT_EQ(LayerMask::NameToLayer("Default"), 0);
  EXPECT_EQ(LayerMask::NameToLayer("Ignore Raycast"), 2);
  EXPECT_EQ(LayerMask::NameToLayer("UI"), 5);
  EXPECT_EQ(LayerMask::NameToLayer("Enemy"), kEnemyLayer);
  EXPECT_EQ(LayerMask::NameToLayer("Nothing"), -1);
  EXPECT_EQ(LayerMask::NameToLayer(""), -1);
  EXPECT_EQ(LayerMask::LayerToName(kEnemyLayer), "Enemy");
  EXPECT_EQ(LayerMask::LayerToName(1), "");
  EXPECT_EQ(LayerMask::LayerToName(32), "");
  EXPECT_EQ(LayerMask::LayerToName(-1), "");
  EXPECT_EQ(LayerMask::GetMask("Default", "Enemy"), 1 | (1 << kEnemyLayer));
  EXPECT_EQ(LayerMask::GetMask("UI", "Nothing"), 1 << 5);
  EXPECT_EQ(LayerMask::GetMask(), 0);
  EXPECT_EQ(LayerMask::GetMask("Nothing"), 0);
  EXPECT_EQ(LayerMask::Bit(31), static_cast<int>(0x80000000u));
}

// Front faces along the ray: sensor 1.5, ignored 2.5, near 4.5, mid 9.5, far 14. The table's
// distances rest on these.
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
    auto& sensor = Spawn(scene, "sensor", {0, 0, 2});
    Box(sensor, {1, 1, 1}, true);
    auto& ignored = Spawn(scene, "ignored", {0, 0, 3});
    ignored.SetLayer(2);
    Box(ignored);
  }
  TestWorld tw;
  SceneObject* near_ = nullptr;
};

struct RayCase {
  const char* name;
  // Layer bits, not an index: the enemy layer 8 is passed as 256.
  int mask;
  float maxDistance;
  bool hitTriggers;
  const char* expected;  // null: no hit
  float distance;
};

class RaycastCases : public Raycasts, public ::testing::WithParamInterface<RayCase> {};

TEST_P(RaycastCases, ClosestHitOnTheMaskedLayers) {
  const RayCase& c = GetParam();
  RaycastHit hit;
  const bool got = Physics::Raycast(Ray({0, 0, 0}, {0, 0, 1}), c.maxDistance, c.mask, hit, c.hitTriggers);
  if (!c.expected) {
    EXPECT_FALSE(got);
    // The hit starts with a null collider, so this fails if a miss writes a collider into it.
    EXPECT_EQ(hit.collider, nullptr) << "a miss leaves the hit untouched";
    return;
  }
  ASSERT_TRUE(got);
  EXPECT_EQ(hit.collider->gameObject().name(), c.expected);
  EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
  EXPECT_NEAR(hit.point.z, c.distance, 1e-3f);
  EXPECT_NEAR(hit.normal.z, -1.f, 1e-3f);
}

const int kEnemy = 1 << kEnemyLayer;
// With all layers allowed the nearest solid is ignored at 2.5, and asking for triggers brings the
// nearer sensor at 1.5. A reach of 9 falls half a unit short of mid's face at 9.5.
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

// Both rays are cast with no frame after SetPosition: one along the old place must reach mid
// behind it, one along the new place must find near.
TEST_F(Raycasts, SeesObjectsMovedByCodeBeforeAnyStep) {
  near_->transform().SetPosition({5, 0, 5});
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(Ray({0, 0, 0}, {0, 0, 1}), 100, Physics::kDefaultRaycastLayers, hit));
  EXPECT_EQ(hit.collider->gameObject().name(), "mid");
  ASSERT_TRUE(Physics::Raycast(Ray({5, 0, 0}, {0, 0, 1}), 100, Physics::kDefaultRaycastLayers, hit));
  EXPECT_EQ(hit.collider->gameObject().name(), "near");
}

TEST(RaycastBodies, ReportsTheChildColliderOfACompoundWithItsLayer) {
  LayerMask::Define(kEnemyLayer, "Enemy");
  TestWorld tw;
  Scene& scene = tw.EmptyScene();
  auto& enemy = Spawn(scene, "enemy", {0, 0, 10});
  Body(enemy, true);
  // Placed in world space although it has a parent at z = 10; its front face is at 8 - 0.1 = 7.9.
  auto& shield = Spawn(scene, "shield", {0, 0, 8}, &enemy.transform());
  Box(shield, {2, 2, 0.2f});
  auto& bodyPart = Spawn(scene, "torso", {0, 0, 10}, &enemy.transform());
  bodyPart.SetLayer(kEnemyLayer);
  Box(bodyPart);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(Ray({0, 0, 0}, {0, 0, 1}), 100, Physics::kAllLayers, hit));
  EXPECT_EQ(hit.collider->gameObject().name(), "shield");
  EXPECT_NEAR(hit.distance, 7.9f, 1e-3f);
  // Filtering goes by the struck child's own layer: the shield in front is passed over, and the
  // torso answers at 9.5.
  ASSERT_TRUE(Physics::Raycast(Ray({0, 0, 0}, {0, 0, 1}), 100, LayerMask::GetMask("Enemy"), hit));
  EXPECT_EQ(hit.collider->gameObject().name(), "torso");
  EXPECT_NEAR(hit.distance, 9.5f, 1e-3f);
  // The collider is on the child, but the hit's body is the one on the parent.
  EXPECT_EQ(hit.rigidbody(), enemy.GetComponent<Rigidbody>());
}

}  // namespace
