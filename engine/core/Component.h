#pragma once
// Base of every behaviour. Override only the hooks you need; the scene calls them in the frame order
// (input, clock, Start, FixedUpdate + physics, Update, routines, tweens, LateUpdate, end of frame) and only on
// enabled components of objects active in the hierarchy, in creation order. Never call a base hook.
// The GetComponent shortcuts are defined in SceneObject.h (or include engine/ComponentApi.h).
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

#include <functional>
#include <string>

namespace engine {

class SceneObject;
class Transform;
class Collider;
class Scene;

class Component : public Object {
 public:
  Component() = default;
  ~Component() override = default;

  SceneObject& gameObject() const { return *object_; }
  Transform& transform() const { return *transform_; }
  Scene& scene() const;
  const std::string& name() const;

  bool enabled() const { return enabled_; }
  // Changing it calls OnEnable/OnDisable at once when the effective state changes.
  void SetEnabled(bool value);
  bool isActiveAndEnabled() const { return live_; }

  // Lifecycle hooks.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() { NoteEmpty(Hook::Update); }
  virtual void FixedUpdate() { NoteEmpty(Hook::FixedUpdate); }
  virtual void LateUpdate() { NoteEmpty(Hook::LateUpdate); }
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnTriggerEnter(Collider& /*other*/) { NoteEmpty(Hook::TriggerEnter); }
  virtual void OnTriggerStay(Collider& /*other*/) { NoteEmpty(Hook::TriggerStay); }
  virtual void OnTriggerExit(Collider& /*other*/) { NoteEmpty(Hook::TriggerExit); }

  // The frequent hooks. Most components leave most of them empty: the base versions note that they ran,
  // and the loops that call hooks every frame or step skip a noted one from then on (one more reason a
  // hook must never call its base).
  enum class Hook : uint8_t {
    Update = 1,
    FixedUpdate = 2,
    LateUpdate = 4,
    TriggerEnter = 8,
    TriggerStay = 16,
    TriggerExit = 32,
    // Known only from the class (never learned by running it): a component without a Start of its own
    // and without frequent hooks needs no place in the start queue.
    Start = 64,
  };
  bool KnownEmpty(Hook hook) const { return (emptyHooks_ & static_cast<uint8_t>(hook)) != 0; }

  // Routines: run at once up to the first wait, owned by this component; they end when it is disabled
  // or destroyed. Starting one on an inactive or disabled component does nothing.
  RoutineHandle StartCoroutine(Routine routine);
  void StopCoroutine(RoutineHandle handle);
  void StopAllCoroutines();
  // Calls `action` after `delaySeconds` of scaled time, as a routine of this component.
  RoutineHandle Invoke(std::function<void()> action, float delaySeconds);

  // Shortcuts to the owning object.
  template <class T>
  T* GetComponent() const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  T* GetComponentInParent() const;
  bool CompareTag(const std::string& tag) const;

 protected:
  // While set, the scene's Update pass passes this component by without reading it; it keeps its place in the
  // order for when it is cleared. For a component whose Update has nothing to do for a while (an idle particle
  // system), which clears it as soon as it has work again.
  void SkipUpdates(bool skip);

 private:
  void NoteEmpty(Hook hook) { emptyHooks_ |= static_cast<uint8_t>(hook); }

  friend class SceneObject;
  friend class Scene;
  friend class RoutineRunner;
  SceneObject* object_ = nullptr;
  // The object's Transform, fixed for the object's life: asked for on every move and every layout check, and
  // read here it is one load instead of a call and two.
  Transform* transform_ = nullptr;
  bool enabled_ = true;
  // Whether the component stands enabled and active right now (OnEnable called, OnDisable not yet).
  bool live_ = false;
  bool awoken_ = false;
  bool started_ = false;
  bool destroyed_ = false;
  bool isTransform_ = false;
  uint8_t emptyHooks_ = 0;  // Hook bits
  uint32_t routineCount_ = 0;
  size_t sceneIndex_ = 0;
  // Its places in the scene's lists of FixedUpdate, Update and LateUpdate components (kNotListed if absent).
  static constexpr uint32_t kNotListed = ~uint32_t{0};
  uint32_t hookIndex_[3] = {kNotListed, kNotListed, kNotListed};
};

}  // namespace engine
