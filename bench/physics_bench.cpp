// One physics step of n sliding kinematic boxes and one static trigger: through the engine's facade
// (PhysicsWorld, with its syncing and trigger bookkeeping) against raw Bullet doing the same job (moving
// the bodies, stepping, scanning the manifolds for touching trigger pairs).
// Budget: the facade within 1.3x raw at every n, and growth no faster than n log n. Only the step is
// timed: the benchmark's own writes of the boxes' new places (engine Transforms for the facade) are not
// the physics' cost, while handing the poses to Bullet is, on both sides. Adding the bodies and one first
// step are set-up on both sides, outside the timed steps: the first step inserts every box into the tree
// with its margin, a cost the facade's set-up pays, so the raw side pays it there too and both time the
// same steps of the same tree.
#include "engine/ComponentApi.h"
#include "engine/physics/Physics.h"

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr float kDt = 0.02f;
constexpr float kSpacing = 2.f;

// The grid position of box i and its slide at a step: boxes move along x and wrap every 100 steps.
btVector3 Place(int i, int side, int64_t step) {
  const float slide = static_cast<float>(step % 100) * 0.01f;
  return {static_cast<float>(i % side) * kSpacing + slide, 0.f, static_cast<float>(i / side) * kSpacing};
}

int Side(int n) { return static_cast<int>(std::ceil(std::sqrt(static_cast<double>(n)))); }

void Facade(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const int side = Side(n);
  engine::Engine world;
  world.scenes().Register(1, "bench", [](engine::Scene&) {});
  world.scenes().LoadNow(1);
  engine::Scene& scene = *world.scenes().active();
  auto& zone = scene.CreateObject("zone");
  zone.transform().SetPosition({1, 0, 1});
  auto& trigger = zone.AddComponent<engine::BoxCollider>();
  trigger.size = {4, 4, 4};
  trigger.isTrigger = true;
  std::vector<engine::Transform*> boxes;
  for (int i = 0; i < n; ++i) {
    auto& o = scene.CreateObject("box");
    const btVector3 p = Place(i, side, 0);
    o.transform().SetPosition({p.x(), p.y(), p.z()});
    o.AddComponent<engine::Rigidbody>().SetKinematic(true);
    o.AddComponent<engine::BoxCollider>();
    boxes.push_back(&o.transform());
  }
  auto& physics = scene.System<engine::PhysicsWorld>();
  // The first step builds every body's Bullet side: set-up, which the raw side does before its loop too.
  physics.OnPhysicsStep(kDt);
  int64_t step = 0;
  for (auto _ : state) {
    ++step;
    for (int i = 0; i < n; ++i) {
      const btVector3 p = Place(i, side, step);
      boxes[i]->SetPosition({p.x(), p.y(), p.z()});
    }
    const auto start = std::chrono::steady_clock::now();
    physics.OnPhysicsStep(kDt);
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  state.SetComplexityN(n);
}

void Raw(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const int side = Side(n);
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher(&config);
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &config);
  world.setGravity(btVector3(0, 0, 0));
  dispatcher.setDispatcherFlags(dispatcher.getDispatcherFlags() | btCollisionDispatcher::CD_STATIC_STATIC_REPORTED);
  // Boxes see only the trigger and the trigger only boxes: the pairs the facade's filter keeps.
  constexpr int kBoxes = 1 << 6, kTriggers = 1 << 7;
  btBoxShape zoneShape(btVector3(2, 2, 2));
  btCollisionObject zone;
  zone.setCollisionShape(&zoneShape);
  zone.setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
  zone.forceActivationState(DISABLE_DEACTIVATION);
  zone.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(1, 0, 1)));
  world.addCollisionObject(&zone, kTriggers, kBoxes);
  btBoxShape boxShape(btVector3(0.5f, 0.5f, 0.5f));
  std::vector<std::unique_ptr<btCompoundShape>> compounds;
  std::vector<std::unique_ptr<btRigidBody>> bodies;
  for (int i = 0; i < n; ++i) {
    // A compound of one box, as any body of several colliders needs.
    auto compound = std::make_unique<btCompoundShape>(true, 1);
    compound->addChildShape(btTransform::getIdentity(), &boxShape);
    auto body = std::make_unique<btRigidBody>(btRigidBody::btRigidBodyConstructionInfo(0, nullptr, compound.get()));
    body->setCollisionFlags((body->getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                            btCollisionObject::CF_KINEMATIC_OBJECT);
    body->forceActivationState(DISABLE_DEACTIVATION);
    body->setCenterOfMassTransform(btTransform(btQuaternion::getIdentity(), Place(i, side, 0)));
    world.addRigidBody(body.get(), kBoxes, kTriggers);
    compounds.push_back(std::move(compound));
    bodies.push_back(std::move(body));
  }
  world.stepSimulation(kDt, 1, kDt);
  int64_t step = 0;
  int64_t touching = 0;
  for (auto _ : state) {
    ++step;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < n; ++i) bodies[i]->setWorldTransform(btTransform(btQuaternion::getIdentity(), Place(i, side, step)));
    world.stepSimulation(kDt, 1, kDt);
    for (int m = 0; m < dispatcher.getNumManifolds(); ++m) {
      const btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(m);
      for (int c = 0; c < manifold->getNumContacts(); ++c)
        if (manifold->getContactPoint(c).getDistance() <= 0) {
          ++touching;
          break;
        }
    }
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  benchmark::DoNotOptimize(touching);
  for (auto& body : bodies) world.removeRigidBody(body.get());
  world.removeCollisionObject(&zone);
  state.SetComplexityN(n);
}

}  // namespace

BENCHMARK(Facade)->Arg(10)->Arg(100)->Arg(1000)->Arg(10000)->UseManualTime()->Unit(benchmark::kMicrosecond)->Complexity(benchmark::oNLogN);
BENCHMARK(Raw)->Arg(10)->Arg(100)->Arg(1000)->Arg(10000)->UseManualTime()->Unit(benchmark::kMicrosecond)->Complexity(benchmark::oNLogN);

BENCHMARK_MAIN();
