#pragma once
// A per-scene engine service (physics world, tween runner, UI event routing) that the frame loop calls at
// its fixed places. Created on first use through Scene::System<T>() and destroyed with its scene.
namespace engine {

class Scene;

class SceneSystem {
 public:
  explicit SceneSystem(Scene& scene) : scene_(scene) {}
  virtual ~SceneSystem() = default;
  SceneSystem(const SceneSystem&) = delete;
  SceneSystem& operator=(const SceneSystem&) = delete;

  // Right after input latched this frame's presses (UI routes presses here).
  virtual void OnInputLatched() {}
  // Step 4: after every FixedUpdate of one physics step; the physics world steps and reports triggers.
  virtual void OnPhysicsStep(float /*fixedDeltaTime*/) {}
  // Step 7: after routines resumed (tweens advance here).
  virtual void OnTweenStep(float /*deltaTime*/) {}
  // Step 9, before the scene's deferred destroys are flushed.
  virtual void OnEndFrame() {}

  Scene& scene() const { return scene_; }

 private:
  Scene& scene_;
};

}  // namespace engine
