#pragma once
// Scenes by build index. A load requested during a frame takes effect at its end: the old scene is
// destroyed, the new one built (Awake and OnEnable of its objects; Start on the next frame).
#include "engine/core/Scene.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace engine {

using SceneBuilder = std::function<void(Scene&)>;

class SceneRegistry {
 public:
  void Register(int buildIndex, std::string name, SceneBuilder builder);
  bool Has(int buildIndex) const { return builders_.count(buildIndex) != 0; }
  int sceneCount() const { return static_cast<int>(builders_.size()); }

  void RequestLoad(int buildIndex);
  bool loadPending() const { return pending_.has_value(); }
  // Replaces the active scene now (boot, tests, and the end of the frame).
  void LoadNow(int buildIndex);
  // End of frame: carries out a requested load.
  void ApplyPendingLoad();
  void UnloadActive();

  Scene* active() const { return active_.get(); }
  // Scenes built so far (a new scene may take the old one's address, this number tells them apart).
  uint64_t loadCount() const { return loads_; }

 private:
  struct Entry {
    std::string name;
    SceneBuilder builder;
  };
  std::map<int, Entry> builders_;
  std::unique_ptr<Scene> active_;
  std::optional<int> pending_;
  uint64_t loads_ = 0;
};

// Static facade over the current world's scenes.
class SceneManager {
 public:
  static void LoadScene(int buildIndex);
  static Scene& GetActiveScene();
  static int sceneCountInBuildSettings();
};

}  // namespace engine
