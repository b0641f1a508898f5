/*
 * Keeps scene builders by build index and swaps the active scene. LoadScene only records an index;
 * ApplyPendingLoad hands it to LoadNow, which unloads the old scene, constructs the new one and
 * runs its builder.
 */
#include "engine/core/SceneManager.h"

#include "engine/core/Log.h"
#include "engine/core/Engine.h"

#include <cassert>

namespace engine {

void SceneRegistry::Register(int buildIndex, std::string name, SceneBuilder builder) {
  builders_[buildIndex] = Entry{std::move(name), std::move(builder)};
}

void SceneRegistry::RequestLoad(int buildIndex) {
  assert(Has(buildIndex) && "LoadScene with a build index that has no scene");
  if (!Has(buildIndex)) {
    Log::Error("No scene has build index {}; the load is ignored", buildIndex);
    return;
  }
  // A later request overwrites one still waiting, so asking for 2 and then 3 loads only 3.
  pending_ = buildIndex;
}

void SceneRegistry::LoadNow(int buildIndex) {
  auto it = builders_.find(buildIndex);
  if (it == builders_.end()) {
    Log::Error("No scene has build index {}; the load is ignored", buildIndex);
    return;
  }
  // Cleared before the unload and the build, so a load requested by a hook or the builder during
  // them stays pending for the next ApplyPendingLoad.
  pending_.reset();
  UnloadActive();
  active_ = std::make_unique<Scene>(buildIndex, it->second.name);
  ++loads_;
  Scene::BuildScope scope(*active_);
  it->second.builder(*active_);
}

void SceneRegistry::ApplyPendingLoad() {
  if (!pending_) return;
  const int index = *pending_;
  pending_.reset();
  LoadNow(index);
}

void SceneRegistry::UnloadActive() {
  if (!active_) return;
  // Destroy the objects first (their hooks still see a valid scene), then the scene itself.
  active_->Unload();
  active_.reset();
}

void SceneManager::LoadScene(int buildIndex) { Engine::Current().scenes().RequestLoad(buildIndex); }

Scene& SceneManager::GetActiveScene() {
  Scene* s = Engine::Current().scenes().active();
  assert(s && "No scene is loaded");
  return *s;
}

int SceneManager::sceneCountInBuildSettings() { return Engine::Current().scenes().sceneCount(); }

}  // namespace engine
