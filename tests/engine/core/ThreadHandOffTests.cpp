/*
 * Passes a function and its arguments to FillAhead, which answers with a future of the
 * SceneRegistry, and hands that registry to an Engine through TakeScenes. The future's get() waits
 * for the result or rethrows the worker's exception, so both outcomes surface in the calling
 * thread.
 */
#include "engine/core/ThreadHandOff.h"
#include "engine/core/Engine.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

using namespace engine;

namespace {

// What the program's start-up worker does: fill a scene list of its own from values it was handed.
SceneRegistry RegisterLevels(std::string prefix, int levels) {
  SceneRegistry registered;
  // Indices start at 1, so with three levels index 2 is named Level2.
  for (int k = 1; k <= levels; ++k)
    registered.Register(k, prefix + std::to_string(k), [](Scene& scene) { scene.CreateObject("built"); });
  return registered;
}

SceneRegistry RefuseToRegister(std::string file) { throw std::runtime_error(file + ": no such level"); }

TEST(ThreadHandOff, ScenesFilledOnAWorkerAreTheWorldsOnceTaken) {
  Engine world;
  std::future<SceneRegistry> filled = FillAhead(&RegisterLevels, std::string("Level"), 3);
  world.TakeScenes(filled.get());

  EXPECT_EQ(world.scenes().sceneCount(), 3);
  world.scenes().LoadNow(2);
  ASSERT_NE(world.scenes().active(), nullptr);
  EXPECT_EQ(world.scenes().active()->name(), "Level2");
  EXPECT_NE(world.scenes().active()->Find("built"), nullptr);
}

TEST(ThreadHandOff, AFailureOnTheWorkerReachesTheCallerAtItsGet) {
  Engine world;
  std::future<SceneRegistry> filled = FillAhead(&RefuseToRegister, std::string("level9.json"));
  try {
    world.TakeScenes(filled.get());
    FAIL() << "the worker's failure was lost";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "level9.json: no such level");
  }
  // get() threw before TakeScenes was called, so the world's own registry is untouched.
  EXPECT_EQ(world.scenes().sceneCount(), 0);
}

}  // namespace
