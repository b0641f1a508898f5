#pragma once
// Shared pieces of the physics tests: a component that logs its trigger callbacks, and builders for
// bodies and colliders. Each frame of 0.02 s runs exactly one physics step.
#include "engine/ComponentApi.h"
#include "engine/physics/Physics.h"
#include "support/TestWorld.h"

#include <string>
#include <utility>
#include <vector>

namespace physics_test {

constexpr double kStep = 0.02;

struct TriggerLog {
  std::vector<std::string> lines;
  void Add(std::string s) { lines.push_back(std::move(s)); }
  std::vector<std::string> Take() { return std::exchange(lines, {}); }
  size_t Count(const std::string& s) const {
    size_t n = 0;
    for (const auto& l : lines) n += l == s;
    return n;
  }
};

// Logs "<own object>.Enter(<other collider's object>)" and the like.
class TriggerRecorder : public engine::Component {
 public:
  TriggerLog* log = nullptr;
  void OnTriggerEnter(engine::Collider& other) override { Add("Enter", other); }
  void OnTriggerStay(engine::Collider& other) override { Add("Stay", other); }
  void OnTriggerExit(engine::Collider& other) override { Add("Exit", other); }

 private:
  void Add(const char* what, engine::Collider& other) {
    if (log) log->Add(gameObject().name() + "." + what + "(" + other.gameObject().name() + ")");
  }
};

inline engine::SceneObject& Spawn(engine::Scene& scene, const std::string& name, engine::Vector3 position = {},
                                   engine::Transform* parent = nullptr) {
  auto& o = scene.CreateObject(name, parent);
  o.transform().SetPosition(position);
  return o;
}

inline engine::Rigidbody& Body(engine::SceneObject& o, bool kinematic, bool gravity = false, float mass = 1.f) {
  auto& rb = o.AddComponent<engine::Rigidbody>();
  rb.SetKinematic(kinematic);
  rb.SetUseGravity(gravity);
  rb.SetMass(mass);
  return rb;
}

inline engine::BoxCollider& Box(engine::SceneObject& o, engine::Vector3 size = {1, 1, 1}, bool trigger = false) {
  auto& c = o.AddComponent<engine::BoxCollider>();
  c.size = size;
  c.isTrigger = trigger;
  return c;
}

inline engine::SphereCollider& Sphere(engine::SceneObject& o, float radius = 0.5f, bool trigger = false) {
  auto& c = o.AddComponent<engine::SphereCollider>();
  c.radius = radius;
  c.isTrigger = trigger;
  return c;
}

inline TriggerRecorder& Record(engine::SceneObject& o, TriggerLog& log) {
  auto& r = o.AddComponent<TriggerRecorder>();
  r.log = &log;
  return r;
}

inline void Steps(testing_support::TestWorld& tw, int n) { tw.Frames(n, kStep); }

// The world, scene and log of a trigger test, and its two usual pieces: a trigger zone that stands still and
// a kinematic body with a solid box that the test moves about. Each piece logs what it hears unless told not
// to; pieces register in the order they are made, which is the order their pairs are told in.
struct TriggerScene {
  TriggerLog log;
  testing_support::TestWorld tw;
  engine::Scene& scene = tw.EmptyScene();

  engine::SceneObject& Zone(const std::string& name, engine::Vector3 size, engine::Vector3 at = {},
                            bool listens = true) {
    auto& o = Spawn(scene, name, at);
    Box(o, size, true);
    if (listens) Record(o, log);
    return o;
  }
  engine::SceneObject& Mover(const std::string& name, engine::Vector3 at, bool listens = true,
                             engine::Transform* parent = nullptr) {
    auto& o = Spawn(scene, name, at, parent);
    Body(o, true);
    Box(o);
    if (listens) Record(o, log);
    return o;
  }
  void Steps(int n) { physics_test::Steps(tw, n); }
  engine::PhysicsWorld& physics() { return scene.System<engine::PhysicsWorld>(); }
};

}  // namespace physics_test
