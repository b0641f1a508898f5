#pragma once
// The scene's tweens. A SceneSystem: created on the first tween of a scene, destroyed with it (after its
// objects, so OnDestroy hooks may still kill tweens). Advances every tween once a frame in step 7.
#include "engine/core/SceneSystem.h"
#include "engine/tween/Tween.h"

#include <memory>
#include <vector>

namespace engine {

class Scene;

class TweenRunner final : public SceneSystem {
 public:
  explicit TweenRunner(Scene& scene) : SceneSystem(scene) {}
  ~TweenRunner() override;

  // The runner of `scene` (made on first use).
  static TweenRunner& Of(Scene& scene);
  // The runner of the active scene; asserts when no scene is loaded.
  static TweenRunner& Active();

  // Kill() on the active scene's runner, if there is one.
  static int KillInActiveScene(const void* target, bool complete = false);

  // Takes ownership. A tween added during the tween step waits for the next frame's step.
  Tween& Add(std::unique_ptr<Tween> tween);

  // Ends every active tween whose target is `target` (see Tween::SetTarget), with their end values and
  // callbacks when `complete`; returns how many.
  int Kill(const void* target, bool complete = false);
  void KillAll(bool complete = false);
  int activeCount() const;

  void OnTweenStep(float deltaTime) override;

 private:
  void Sweep();

  std::vector<std::unique_ptr<Tween>> tweens_;
  std::vector<std::unique_ptr<Tween>> added_;  // made during a step
  bool stepping_ = false;
};

}  // namespace engine
