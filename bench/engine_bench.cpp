// Hook dispatch and routine scheduling of the engine core, beside the plain loops they must stay near, and
// the world poses of moving track objects beside the same reads of objects that stand still.
#include "engine/ComponentApi.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

using namespace engine;

namespace {

struct Ticker : Component {
  int ticks = 0;
  void Update() override { ++ticks; }
};

// Another override, so the compiler cannot guess every call's target.
struct OtherTicker : Component {
  int ticks = 0;
  void Update() override { ticks += 2; }
};

// A scene of `count` components, half of each kind.
void LoadTickers(Engine& world, int64_t count) {
  world.scenes().Register(1, "Bench", [count](Scene& s) {
    for (int64_t i = 0; i < count; ++i) {
      if (i % 2) s.CreateObject("t").AddComponent<Ticker>();
      else s.CreateObject("o").AddComponent<OtherTicker>();
    }
  });
  world.scenes().LoadNow(1);
}

// The yardstick: a plain loop of virtual calls over the same component objects.
void BM_PlainVirtualLoop(benchmark::State& state) {
  Engine world;
  LoadTickers(world, state.range(0));
  std::vector<Component*> objects;
  for (Component* c : world.scenes().active()->FindObjectsOfType<Component>()) objects.push_back(c);
  for (auto _ : state) {
    for (Component* c : objects) c->Update();
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * objects.size()));
}

// Only the Update pass of a frame: what the scene adds to each virtual call.
void BM_SceneUpdatePass(benchmark::State& state) {
  Engine world;
  LoadTickers(world, state.range(0));
  world.Frame(1.0 / 30);  // Start
  Scene& scene = *world.scenes().active();
  for (auto _ : state) {
    scene.RunUpdates();
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * state.range(0)));
}

// A whole frame (all ten steps) of the same scene.
void BM_WholeFrame(benchmark::State& state) {
  Engine world;
  LoadTickers(world, state.range(0));
  world.Frame(1.0 / 30);
  for (auto _ : state) world.Frame(1.0 / 30);
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * state.range(0)));
}

Routine WaitLong() {
  for (;;) co_await WaitForSeconds(1e6f);
}
Routine WaitFrame() {
  for (;;) co_await NextFrame();
}

// 10,000 routines each checked every frame; one variant never resumes, the other resumes every frame.
template <Routine (*Make)()>
void BM_Routines(benchmark::State& state) {
  Engine world;
  world.scenes().Register(1, "Bench", [](Scene& s) { s.CreateObject("owner").AddComponent<Ticker>(); });
  world.scenes().LoadNow(1);
  world.Frame(1.0 / 30);
  auto* owner = world.scenes().active()->FindObjectOfType<Ticker>();
  for (int64_t i = 0; i < state.range(0); ++i) owner->StartCoroutine(Make());
  uint64_t frame = world.clock().frameCount;
  for (auto _ : state) {
    ++frame;
    world.routines().ResumeDue(frame, world.clock().time, world.clock().realtime);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * state.range(0)));
}

// Track objects as a level has them: a root with a fan of render parts, a body with a part of its own, and two
// triggers whose world poses physics reads every frame; the parts are never read.
struct TrackObjects {
  std::vector<Transform*> roots;
  std::vector<Transform*> read;
};

TrackObjects BuildTrackObjects(Scene& s, int64_t count) {
  TrackObjects o;
  for (int64_t i = 0; i < count; ++i) {
    Transform& root = s.CreateObject("gate").transform();
    root.SetLocalPosition({0, 0, 0.08f * static_cast<float>(i)});
    root.SetLocalRotation(Euler(0, 90, 0));
    for (int k = 0; k < 20; ++k) {
      Transform& part = s.CreateObject("part", &root).transform();
      part.SetLocalPosition({0.1f * static_cast<float>(k), 1, 0});
      part.SetLocalScale({0.5f, 0.5f, 0.5f});
    }
    Transform& body = s.CreateObject("Body", &root).transform();
    body.SetLocalPosition({0, 0.5f, 0});
    s.CreateObject("mesh", &body).transform().SetLocalScale({2, 2, 2});
    for (const char* name : {"Detection", "Collect"}) {
      Transform& trigger = s.CreateObject(name, &root).transform();
      trigger.SetLocalPosition({0, 1, 2});
      o.read.push_back(&trigger);
    }
    o.read.push_back(&body);
    o.roots.push_back(&root);
  }
  return o;
}

// What the physics sync reads of each trigger and body.
void ReadPoses(const TrackObjects& o) {
  for (const Transform* t : o.read) {
    benchmark::DoNotOptimize(t->version());
    benchmark::DoNotOptimize(t->lossyScale());
    benchmark::DoNotOptimize(t->position());
    benchmark::DoNotOptimize(t->rotation());
  }
}

// The yardstick: the same reads while nothing moves, so every value comes from a cache.
void BM_TrackObjectsStandStill(benchmark::State& state) {
  Engine world;
  TrackObjects o;
  world.scenes().Register(1, "Bench", [&](Scene& s) { o = BuildTrackObjects(s, state.range(0)); });
  world.scenes().LoadNow(1);
  for (auto _ : state) ReadPoses(o);
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * o.roots.size()));
}

// Every root moved along its own left, then the same reads: a frame of the track's motion and physics sync.
void BM_TrackObjectsMoveAndRead(benchmark::State& state) {
  Engine world;
  TrackObjects o;
  world.scenes().Register(1, "Bench", [&](Scene& s) { o = BuildTrackObjects(s, state.range(0)); });
  world.scenes().LoadNow(1);
  for (auto _ : state) {
    for (Transform* root : o.roots) root->Translate(Vector3(-1, 0, 0) * 0.01f);
    ReadPoses(o);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * o.roots.size()));
}

}  // namespace

BENCHMARK(BM_PlainVirtualLoop)->Arg(1000);
BENCHMARK(BM_SceneUpdatePass)->Arg(1000);
BENCHMARK(BM_WholeFrame)->Arg(1000);
BENCHMARK_TEMPLATE(BM_Routines, WaitLong)->Arg(10000);
BENCHMARK_TEMPLATE(BM_Routines, WaitFrame)->Arg(10000);
BENCHMARK(BM_TrackObjectsStandStill)->Arg(1000);
BENCHMARK(BM_TrackObjectsMoveAndRead)->Arg(1000);
BENCHMARK_MAIN();
