// The arms' tube surface, asked for every drawn frame (kept while the arm rests, built again while it moves),
// beside what the bead arms it replaced cost the renderer per frame (one model matrix per bone). A level draws two player arms of 20 bones and up to twenty
// enemy arms of 8.
#include "engine/ComponentApi.h"
#include "engine/render/TubeRenderer.h"

#include <benchmark/benchmark.h>
#include <glm/gtc/matrix_transform.hpp>

#include <cmath>
#include <vector>

using namespace engine;

namespace {

// A bowed arm of `bones` bones reaching 4 units forward, in a scene of its own.
struct Arm {
  Engine world;
  TubeRenderer* tube = nullptr;
  explicit Arm(int bones) {
    world.scenes().Register(1, "Bench", [this, bones](Scene& s) {
      SceneObject& arm = s.CreateObject("Arm");
      tube = &arm.AddComponent<TubeRenderer>();
      tube->startRadius = 0.055f;
      tube->endRadius = 0.04f;
      for (int i = 0; i < bones; ++i) {
        SceneObject& bone = s.CreateObject("Bone", &arm.transform());
        const float t = static_cast<float>(i) / static_cast<float>(bones);
        bone.transform().SetPosition({0.1f * std::sin(t * 3.14159f), 0.5f, 4.f * t});
        tube->bones.emplace_back(&bone.transform());
      }
    });
    world.scenes().LoadNow(1);
  }
};

// An arm at rest: the kept surface is handed out again.
void BM_TubeSurfaceAtRest(benchmark::State& state) {
  Arm arm(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    Mesh mesh = arm.tube->BuildWorldMesh();
    benchmark::DoNotOptimize(mesh.positions.data());
  }
}

// A punching arm: its fist moves every frame, so the surface is built again.
void BM_TubeSurfaceMoving(benchmark::State& state) {
  Arm arm(static_cast<int>(state.range(0)));
  Transform& fist = *arm.tube->bones.back();
  const Vector3 start = fist.position();
  int frame = 0;
  for (auto _ : state) {
    fist.SetPosition(start + Vector3(0, 0, 0.001f * static_cast<float>(++frame % 2)));
    Mesh mesh = arm.tube->BuildWorldMesh();
    benchmark::DoNotOptimize(mesh.positions.data());
  }
}

// The yardstick: a model matrix per bone, as the renderer built one for each bead of the old arms.
void BM_BeadMatrices(benchmark::State& state) {
  Arm arm(static_cast<int>(state.range(0)));
  std::vector<Matrix4> models;
  for (auto _ : state) {
    models.clear();
    for (const Ref<Transform>& bone : arm.tube->bones)
      models.push_back(glm::scale(bone->localToWorldMatrix(), Vector3(0.11f, 0.05f, 0.11f)));
    benchmark::DoNotOptimize(models.data());
  }
}

}  // namespace

BENCHMARK(BM_TubeSurfaceAtRest)->Arg(20)->Arg(8);
BENCHMARK(BM_TubeSurfaceMoving)->Arg(20)->Arg(8);
BENCHMARK(BM_BeadMatrices)->Arg(20)->Arg(8);
BENCHMARK_MAIN();
