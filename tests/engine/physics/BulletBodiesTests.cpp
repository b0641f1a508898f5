/*
 * Steps small scenes through the engine's physics and checks the poses and velocities that come
 * back against values worked out by hand. The scene cases share a pattern: spawn objects, give
 * them bodies and colliders, run some steps, then read the transform or the rigidbody. They cover
 * gravity, force modes, switches between kinematic and dynamic, teleports, the kill depth, scaled
 * shapes and repeatability from a seed. The last case works below the scene level: it feeds the
 * same kinematic poses to Bullet's own world and to SteppedWorld and compares the results byte for
 * byte after each step.
 */
#include "PhysicsTestSupport.h"

#include "engine/physics/BulletBodies.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>

using namespace engine;
using namespace physics_test;
using testing_support::TestWorld;

namespace {

// The expected velocities and distances are worked out with this value, so it must equal the
// length of one step run by Steps.
constexpr float kDt = 0.02f;

TEST(Bodies, DynamicBodyFallsUnderGravityAndWritesItsPoseBack) {
  TestWorld tw;
  Scene& scene = tw.EmptyScene();
  auto& ball = Spawn(scene, "ball", {1, 10, 2});
  auto& rb = Body(ball, false, true);
  Sphere(ball);
  auto& floating = Spawn(scene, "floating", {5, 10, 0});
  Body(floating, false, false);
  Sphere(floating);

  const int n = 25;
  Steps(tw, n);
  const float g = 9.81f;
  // Velocity first, then position (semi-implicit Euler): y = y0 - g·dt²·n(n+1)/2.
  EXPECT_NEAR(rb.velocity().y, -g * kDt * n, 1e-4f);
  // For n = 25 the drop is 9.81 * 0.0004 * 325 = 1.2753, so y ends near 8.7247. Moving the
  // position before the velocity would sum to 300 instead of 325 and miss by about 0.1, far
  // outside the tolerance.
  EXPECT_NEAR(ball.transform().position().y, 10.f - g * kDt * kDt * n * (n + 1) / 2.f, 1e-4f);
  EXPECT_FLOAT_EQ(ball.transform().position().x, 1.f);
  EXPECT_FLOAT_EQ(ball.transform().position().z, 2.f);
  EXPECT_EQ(floating.transform().position(), Vector3(5, 10, 0)) << "useGravity off: it stays";
}

TEST(Bodies, GravityIsTheWorldsAndReadEachStep) {
  TestWorld tw;
  Scene& scene = tw.EmptyScene();
  auto& ball = Spawn(scene, "ball");
  auto& rb = Body(ball, false, true);
  auto& physics = scene.System<PhysicsWorld>();
  EXPECT_EQ(physics.gravity(), Vector3(0, -9.81f, 0));
  // One step under the default gravity comes first, so the change reaches a body already being
  // simulated; one that kept the gravity it started with would go on gaining speed along y.
  Steps(tw, 1);
  physics.SetGravity({0, 0, 5});
  // Clears the fall gained in the first step, which leaves only the new gravity in the result: 5 *
  // 0.02 * 10 = 1 along z and nothing along y.
  rb.SetVelocity({0, 0, 0});
  Steps(tw, 10);
  EXPECT_NEAR(rb.velocity().z, 5.f * kDt * 10, 1e-4f);
  EXPECT_NEAR(rb.velocity().y, 0.f, 1e-6f);
}

// Pushes its body every FixedUpdate.
class Pusher : public Component {
 public:
  Vector3 force{0, 0, 0};
  ForceMode mode = ForceMode::Force;
  int remaining = 0;
  void FixedUpdate() override {
    // The count is tested before it is lowered, so remaining = 1 gives exactly one push. Later
    // updates take it below zero, where the test stays false. The Rigidbody must sit on the same
    // object, as the result of the look-up is used unchecked.
    if (remaining-- > 0) GetComponent<Rigidbody>()->AddForce(force, mode);
  }
};

struct ForceCase {
  // Also becomes the test's name suffix, so it must be unique in the suite and hold only letters,
  // digits and underscores.
  const char* name;
  ForceMode mode;
  float mass;
  Vector3 force;
  int pushes;
  // The velocity once all the pushes are done, not the change from a single one.
  Vector3 expectedVelocity;
};
// GoogleTest finds this by argument-dependent look-up and prints the case's name; without it a
// failure would show the struct's raw bytes.
void PrintTo(const ForceCase& c, std::ostream* os) { *os << c.name; }


class Forces : public ::testing::TestWithParam<ForceCase> {};

// The body starts at rest with gravity off, so its final velocity is the sum of the pushes alone.
TEST_P(Forces, ChangeVelocityByModeMassAndStep) {
  const ForceCase& c = GetParam();
  TestWorld tw;
  Scene& scene = tw.EmptyScene();
  auto& o = Spawn(scene, "o");
  auto& rb = Body(o, false, false, c.mass);
  Box(o);
  auto& pusher = o.AddComponent<Pusher>();
  pusher.force = c.force;
  pusher.mode = c.mode;
  pusher.remaining = c.pushes;
  Steps(tw, c.pushes + 3);  // the pushes end; the velocity they gave stays
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(rb.velocity()[i], c.expectedVelocity[i], 1e-4f) << "axis " << i;
}

// Force is divided by mass and multiplied by the step: 10 / 2 * 0.02 = 0.1 a push, 0.5 after five.
// Acceleration drops the mass, Impulse drops the step (8 / 4 = 2), and VelocityChange drops both,
// so two pushes of -1 give -2.
INSTANTIATE_TEST_SUITE_P(
    Modes, Forces,
    ::testing::Values(
        // Δv = f/m·dt for each step it is applied.
        ForceCase{"ForceOnce", ForceMode::Force, 2.f, {10, 0, 0}, 1, {10.f / 2.f * kDt, 0, 0}},
        ForceCase{"ForceFiveSteps", ForceMode::Force, 2.f, {10, 0, 0}, 5, {10.f / 2.f * kDt * 5, 0, 0}},
        ForceCase{"ForceLightBody", ForceMode::Force, 0.5f, {1, 2, 3}, 4, {2.f * kDt * 4, 4.f * kDt * 4, 6.f * kDt * 4}},
        ForceCase{"Acceleration", ForceMode::Acceleration, 4.f, {0, 3, 0}, 2, {0, 3.f * kDt * 2, 0}},
        ForceCase{"Impulse", ForceMode::Impulse, 4.f, {0, 0, 8}, 1, {0, 0, 2}},
        ForceCase{"VelocityChange", ForceMode::VelocityChange, 4.f, {0, -1, 0}, 2, {0, -2, 0}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(Bodies, ForceAddedOutsideFixedUpdateActsInTheNextStep) {
  TestWorld tw;
  Scene& scene = tw.EmptyScene();
  auto& o = Spawn(scene, "o");
  auto& rb = Body(o, false, false, 1.f);
  // Added between steps, the force has to be held until the next one, where it gives 50 / 1 * 0.02
  // = 1. The second step then shows that it was cleared and not applied again.
  rb.AddForce({50, 0, 0});
  Steps(tw, 1);
  EXPECT_NEAR(rb.velocity().x, 50.f * kDt, 1e-5f);
  Steps(tw, 1);
  EXPECT_NEAR(rb.velocity().x, 50.f * kDt, 1e-5f) << "a force lasts one step";
}

TEST(Bodies, KinematicFollowsItsTransformAndSwitchesToDynamicAndBack) {
  TestWorld tw;
  Scene& scene = tw.EmptyScene();
  auto& floor = Spawn(scene, "floor", {0, -0.5f, 0});
  Box(floor, {20, 1, 20});
  auto& enemy = Spawn(scene, "enemy", {0, 5, 0});
  auto& rb = Body(enemy, true, true);
  Box(enemy, {0.5f, 0.5f, 0.5f});

  Steps(tw, 10);
  EXPECT_EQ(enemy.transform().position(), Vector3(0, 5, 0)) << "kinematic: gravity does not move it";
  enemy.transform().SetPosition({1, 5, 0});
  Steps(tw, 1);
  EXPECT_EQ(enemy.transform().position(), Vector3(1, 5, 0));
  // One unit in one step of 0.02 s is 50 units a second.
  EXPECT_NEAR(rb.velocity().x, 1.f / kDt, 1e-2f) << "its velocity is the one its move implies";

  rb.SetKinematic(false);  // ragdoll
  Steps(tw, 10);
  EXPECT_LT(enemy.transform().position().y, 5.f);
  EXPECT_LT(rb.velocity().y, 0.f);
  tw.Seconds(3.0, kStep);
  // The floor is 1 thick and centred at -0.5, so its top is at 0, and a box 0.5 high rests with
  // its centre at 0.25.
  EXPECT_NEAR(enemy.transform().position().y, 0.25f, 0.03f) << "it lands on the floor and rests there";

  rb.SetKinematic(true);
  enemy.transform().SetPosition({0, 4, 0});
  Steps(tw, 10);
  EXPECT_EQ(enemy.transform().position(), Vector3(0, 4, 0)) << "kinematic again: it holds where code put it";
}

// A kinematic body whose colliders are all triggers has nothing to simulate (every track object's), and its
// Bullet side waits until it has: made then, it starts from where its object stands, not from the origin.
TEST(Bodies, ATriggerOnlyKinematicBodyStartsWhereItStandsOnceItHasSomethingToSimulate) {
  TestWorld tw;
  Scene& scene = tw.EmptyScene();
  auto& gate = Spawn(scene, "gate", {5, 0, 3});
  auto& rb = Body(gate, true);
  BoxCollider& box = Box(gate, {1, 1, 1}, true);
  auto& crate = Spawn(scene, "crate", {5, 0, 4.05f});  // beside the gate, all but touching
  Body(crate, false, false);
  Box(crate);
  Steps(tw, 5);

  box.isTrigger = false;  // solid, still kinematic
  Steps(tw, 1);
  // Had the body started at the origin, its first move to (5, 0, 3) would be about 5.83 units in
  // 0.02 s, or some 290 units a second, and the crate beside it would be hit.
  EXPECT_LT(glm::length(rb.velocity()), 1e-3f) << "a body that did not move implies no motion";
  EXPECT_NEAR(crate.transform().position().z, 4.05f, 1e-3f) << "so it pushes nothing";

  auto& pickup = Spawn(scene, "pickup", {-4, 2, 7});
  auto& dropped = Body(pickup, true);
  Sphere(pickup, 0.5f, true);
  Steps(tw, 3);
  dropped.SetUseGravity(true);
  dropped.SetKinematic(false);
  // All three changes fall between the same two steps, so the next step is the first to see the
  // body as dynamic, solid and under gravity.
  pickup.GetComponent<SphereCollider>()->isTrigger = false;
  Steps(tw, 1);
  EXPECT_NEAR(pickup.transform().position().x, -4.f, 1e-4f);
  EXPECT_NEAR(pickup.transform().position().z, 7.f, 1e-4f);
  EXPECT_LT(pickup.transform().position().y, 2.f) << "let loose, it falls from where it stood";
  // One step of falling is 9.81 * 0.0004, about 0.004, which puts it near 1.996; the two bounds
  // catch both a body that hangs still and one that jumps.
  EXPECT_GT(pickup.transform().position().y, 1.99f);
}

// A kinematic body's velocity in a step is the move it made since the last one; a new one made no move yet.
TEST(Bodies, ANewKinematicBodyBesideADynamicOnePushesNothingInItsFirstStep) {
  TestWorld tw;
  Scene& scene = tw.EmptyScene();
  auto& crate = Spawn(scene, "crate", {30, 0, 20});
  Body(crate, false, false);
  Box(crate);
  Steps(tw, 2);
  auto& gate = Spawn(scene, "gate", {30, 0, 18.98f});  // overlapping the crate by a hair
  auto& rb = Body(gate, true);
  Box(gate, {1, 1, 1});
  Steps(tw, 1);
  EXPECT_LT(glm::length(rb.velocity()), 1e-3f);
  // The bound is above zero so that a slight push from the contact is allowed.
  EXPECT_LT(glm::length(crate.GetComponent<Rigidbody>()->velocity()), 2.f)
      << "a jump from the origin would have thrown it at hundreds of metres a second";
}

TEST(Bodies, KinematicBodyPushesADynamicOne) {
  TestWorld tw;
  Scene& scene = tw.EmptyScene();
  auto& pusher = Spawn(scene, "pusher", {-1.1f, 0, 0});
  Body(pusher, true);
  Box(pusher);
  auto& crate = Spawn(scene, "crate", {0, 0, 0});
  Body(crate, false, false);
  Box(crate);
  for (int i = 1; i <= 20; ++i) {
    // The gap between the faces is 0.1, so contact comes after about two moves of 0.05. After
    // twenty the pusher's front face is at 0.4, and a crate half a unit deep on each side has to
    // be near 0.9; the check asks only for 0.5.
    pusher.transform().SetPosition({-1.1f + 0.05f * i, 0, 0});
    Steps(tw, 1);
  }
  EXPECT_GT(crate.transform().position().x, 0.5f);
}

TEST(Bodies, DynamicBodyMovedByCodeTeleportsThere) {
  TestWorld tw;
  Scene& scene = tw.EmptyScene();
  auto& o = Spawn(scene, "o");
  auto& rb = Body(o, false, false);
  rb.SetVelocity({1, 0, 0});
  Steps(tw, 5);
  EXPECT_NEAR(o.transform().position().x, 5 * kDt, 1e-5f);
  o.transform().SetPosition({10, 0, 0});
  Steps(tw, 1);
  // The extra kDt shows that the teleport keeps the velocity of 1: the step starts from 10 and
  // still moves 0.02 on.
  EXPECT_NEAR(o.transform().position().x, 10 + kDt, 1e-5f);
}

TEST(Bodies, FallingBelowTheKillDepthLeavesTheWorldUntilMovedBack) {
  TestWorld tw;
  Scene& scene = tw.EmptyScene();
  auto& o = Spawn(scene, "o", {0, -49, 0});
  auto& rb = Body(o, false, true);
  Sphere(o);
  // A second of falling covers about 4.9 units, which takes the ball from -49 to below the kill
  // depth.
  tw.Seconds(1.0, kStep);
  EXPECT_FALSE(rb.isSimulated());
  const Vector3 resting = o.transform().position();
  EXPECT_LT(resting.y, PhysicsWorld::kKillDepth);
  Steps(tw, 20);
  // An exact comparison, since a body out of the world must not be written back at all.
  EXPECT_EQ(o.transform().position(), resting) << "its object stays as it is";
  EXPECT_EQ(scene.System<PhysicsWorld>().simulatedBodyCount(), 0u);

  o.transform().SetPosition({0, 10, 0});
  Steps(tw, 1);
  EXPECT_TRUE(rb.isSimulated());
  // It falls within the same step that brings it back, so no step is lost in rejoining.
  EXPECT_LT(o.transform().position().y, 10.f);
}

TEST(Bodies, ScaledObjectsCollideWithTheirScaledShapes) {
  TestWorld tw;
  Scene& scene = tw.EmptyScene();
  auto& floor = Spawn(scene, "floor", {0, -1, 0});
  floor.transform().SetLocalScale({20, 2, 20});
  Box(floor);  // top at y = 0
  auto& ball = Spawn(scene, "ball", {0, 3, 0});
  ball.transform().SetLocalScale({2, 2, 2});
  Body(ball, false, true);
  Sphere(ball, 0.5f);  // radius 1
  tw.Seconds(3.0, kStep);
  // Ignoring either scale would show: an unscaled ball would rest at 0.5, an unscaled floor would
  // lower the ball to 0.5, and both together would give 0.
  EXPECT_NEAR(ball.transform().position().y, 1.f, 0.03f);
}

// A pile of boxes dropped with seeded random offsets; the poses after three seconds.
std::vector<Vector3> DropPile(uint64_t seed) {
  // The seed enters here, so the world must exist before the first Random::Range call below.
  TestWorld tw(seed);
  Scene& scene = tw.EmptyScene();
  auto& floor = Spawn(scene, "floor", {0, -0.5f, 0});
  Box(floor, {20, 1, 20});
  std::vector<SceneObject*> boxes;
  for (int i = 0; i < 12; ++i) {
    // The boxes start 1.1 apart, which leaves 0.1 between unit cubes turned only about y, so none
    // overlap at the start. Braces evaluate left to right, so x is drawn before z and the random
    // sequence is spent in a fixed order.
    auto& o = Spawn(scene, "box", {Random::Range(-0.5f, 0.5f), 1.f + 1.1f * i, Random::Range(-0.5f, 0.5f)});
    o.transform().SetEulerAngles({0, Random::Range(0.f, 90.f), 0});
    Body(o, false, true);
    Box(o);
    boxes.push_back(&o);
  }
  tw.Seconds(3.0);
  // Positions are copied out because the world, and the objects pointed to by boxes, do not
  // outlive this function.
  std::vector<Vector3> poses;
  for (SceneObject* o : boxes) poses.push_back(o->transform().position());
  return poses;
}

TEST(Bodies, SameSceneAndSeedGiveTheSameSteps) {
  const auto first = DropPile(7);
  const auto second = DropPile(7);
  ASSERT_EQ(first.size(), second.size());
  // Compared without a tolerance: two runs must agree exactly, not just closely.
  for (size_t i = 0; i < first.size(); ++i) EXPECT_EQ(first[i], second[i]) << "box " << i;
  const auto other = DropPile(8);
  EXPECT_NE(first, other) << "the seed matters, so the check above compares real motion";
}

// Kinematic bodies' velocities come from their moves. The stepped world works the turn out once for each
// rotation and step and must still give every bit Bullet's own world gives, the unused fourth lanes too.
struct Motion {
  const char* name;
  // Depends on the step number alone, so both worlds can be given identical poses; step 0 is the
  // starting pose.
  std::function<btTransform(int step)> pose;
};

btQuaternion Turned(float angle) { return btQuaternion(btVector3(0.3f, 1.f, 0.2f).normalized(), angle); }

// Along a curve at a changing speed, so that the velocities' last bits vary.
btTransform Slide(int step, const btQuaternion& rotation) {
  const float s = static_cast<float>(step);
  return btTransform(rotation, btVector3(0.37f * s + 0.013f * s * s, 1.f - 0.071f * s, -2.f + 0.0029f * s * s * s));
}

// Unlike ==, this tells -0 from +0 and treats identical NaNs as equal. It suits types without
// padding, whose stray bytes could differ.
template <typename T>
bool SameBits(const T& a, const T& b) {
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}

TEST(SteppedWorld, KinematicVelocitiesAreBulletsOwnBitForBit) {
  // The order matters: the check after the loop reads index 4 as the turning body. The minus-zero
  // rotation equals the identity under == but has other bits, so matching rotations by value could
  // mix the two up.
  std::vector<Motion> motions = {
      {"slides", [](int step) { return Slide(step, btQuaternion::getIdentity()); }},
      {"slidesTurnedAway", [](int step) { return Slide(step, Turned(0.7f)); }},
      {"slidesTheOtherWay", [](int step) { return Slide(-step, Turned(0.7f)); }},
      {"minusZeroTurn", [](int step) { return Slide(step, btQuaternion(-0.f, 0.f, -0.f, 1.f)); }},
      {"turns", [](int step) { return Slide(step, Turned(0.05f * static_cast<float>(step))); }},
      {"turnsThenStops", [](int step) { return Slide(step, Turned(0.05f * static_cast<float>(std::min(step, 12)))); }},
      {"teleports", [](int step) { return Slide(step % 7 == 0 ? step * 40 : step, Turned(1.1f)); }},
      {"standsStill", [](int) { return Slide(3, Turned(2.f)); }},
  };
  // More rotations than the world remembers, so that they push each other out.
  for (int k = 0; k < 10; ++k)
    motions.push_back({"oneOfMany", [k](int step) { return Slide(step + k, Turned(0.2f * static_cast<float>(k))); }});

  // The dispatcher is built from the address of config, so config must stay declared before it.
  // Each world gets its own set of parts.
  struct World {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
  };
  World bulletsParts, oursParts;
  btDiscreteDynamicsWorld bullets(&bulletsParts.dispatcher, &bulletsParts.broadphase, &bulletsParts.solver,
                                  &bulletsParts.config);
  detail::SteppedWorld ours(&oursParts.dispatcher, &oursParts.broadphase, &oursParts.solver, &oursParts.config);
  btSphereShape shape(0.5f);
  std::vector<std::unique_ptr<btRigidBody>> bulletsBodies, oursBodies;
  for (const Motion& m : motions) {
    for (auto* list : {&bulletsBodies, &oursBodies}) {
      // Without a motion state, the pose set by setWorldTransform is the one the step uses.
      auto body = std::make_unique<btRigidBody>(btRigidBody::btRigidBodyConstructionInfo(0, nullptr, &shape));
      body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
      // Bullet skips the velocity update for sleeping bodies, so the one that stands still must
      // not doze off.
      body->forceActivationState(DISABLE_DEACTIVATION);
      body->setWorldTransform(m.pose(0));
      list->push_back(std::move(body));
    }
    bullets.addRigidBody(bulletsBodies.back().get());
    ours.addRigidBody(oursBodies.back().get());
  }
  // Steps 4, 5 and 6 all take 0.02, so a remembered turn can be used again; the other lengths
  // force a new one for the same rotation.
  const float steps[] = {0.02f, 0.02f, 0.0173f, 1.f / 30.f, 0.02f};
  for (int step = 1; step <= 40; ++step) {
    const float dt = steps[step % 5];
    for (size_t i = 0; i < motions.size(); ++i) {
      bulletsBodies[i]->setWorldTransform(motions[i].pose(step));
      oursBodies[i]->setWorldTransform(motions[i].pose(step));
    }
    // A fixed step equal to dt makes each call run exactly one substep, with no time left over.
    bullets.stepSimulation(dt, 1, dt);
    ours.stepSimulation(dt, 1, dt);
    for (size_t i = 0; i < motions.size(); ++i) {
      const btRigidBody& a = *bulletsBodies[i];
      const btRigidBody& b = *oursBodies[i];
      SCOPED_TRACE(testing::Message() << motions[i].name << " " << i << ", step " << step);
      EXPECT_TRUE(SameBits(a.getLinearVelocity(), b.getLinearVelocity()));
      EXPECT_TRUE(SameBits(a.getAngularVelocity(), b.getAngularVelocity()));
      EXPECT_TRUE(SameBits(a.getInterpolationLinearVelocity(), b.getInterpolationLinearVelocity()));
      EXPECT_TRUE(SameBits(a.getInterpolationAngularVelocity(), b.getInterpolationAngularVelocity()));
      // The next step measures its move from this pose, so a difference here would spread to later
      // velocities.
      EXPECT_TRUE(SameBits(a.getInterpolationWorldTransform(), b.getInterpolationWorldTransform()));
    }
  }
  EXPECT_NE(bulletsBodies[4]->getAngularVelocity().length2(), 0.f) << "a turning body has an angular velocity";
  EXPECT_GT(ours.knownTurns(), 0u) << "the case never used a turn it knew";
  // The bodies are declared after the worlds and so are destroyed first; they must leave while the
  // worlds' pointers to them are still good.
  for (size_t i = 0; i < motions.size(); ++i) {
    bullets.removeRigidBody(bulletsBodies[i].get());
    ours.removeRigidBody(oursBodies[i].get());
  }
}

}  // namespace
