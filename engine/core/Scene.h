#pragma once
// A scene owns its objects, runs their hooks in the frame order and defers structural changes
// (destroys) to the end of the frame. Scenes are built by the SceneManager from a build index.
#include "engine/core/SceneObject.h"
#include "engine/core/SceneSystem.h"
#include "engine/core/Transform.h"

#include <cstdint>
#include <memory>
#include <string>
#include <typeindex>
#include <utility>
#include <vector>

namespace engine {

class Scene {
 public:
  Scene(int buildIndex, std::string name);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  int buildIndex() const { return buildIndex_; }
  const std::string& name() const { return name_; }

  // A new object, active, at the origin, under `parent` (world origin when parent is null).
  SceneObject& CreateObject(std::string name, Transform* parent = nullptr);

  // While a build scope is open, Awake/OnEnable wait until the outermost scope closes, so designer data
  // set after AddComponent is in place when Awake runs (scene builds and Instantiate use this).
  class BuildScope {
   public:
    explicit BuildScope(Scene& scene);
    ~BuildScope();
    BuildScope(const BuildScope&) = delete;
    BuildScope& operator=(const BuildScope&) = delete;

   private:
    Scene& scene_;
  };
  bool isBuilding() const { return buildDepth_ > 0; }

  // Destroy at the end of the frame, or after `delaySeconds` of scaled time.
  void Destroy(SceneObject& object, float delaySeconds = 0.f);
  void Destroy(Component& component);
  // Destroy now: OnDisable and OnDestroy run at once; memory is freed at the end of the frame.
  void DestroyImmediate(SceneObject& object);
  void DestroyImmediate(Component& component);

  template <class T>
  T* FindObjectOfType(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const;
  SceneObject* FindWithTag(const std::string& tag) const;
  std::vector<SceneObject*> FindGameObjectsWithTag(const std::string& tag) const;
  SceneObject* Find(const std::string& name) const;  // first active object of that name
  std::vector<SceneObject*> rootObjects() const;
  size_t objectCount() const;
  // Objects created and destroyed since the scene was built, whole subtrees counted object by object (the
  // measuring modes tell a frame's structural work by them).
  uint64_t objectsCreated() const { return objectsCreated_; }
  uint64_t objectsDestroyed() const { return objectsDestroyed_; }

  template <class T>
  T& System();
  template <class T>
  T* FindSystem() const;
  const std::vector<std::unique_ptr<SceneSystem>>& systems() const { return systems_; }

  // Frame loop (called by the engine instance, in this order).
  void RunStarts();
  void RunFixedUpdates();
  void RunUpdates();
  void RunLateUpdates();
  void RunApplicationPause(bool paused);
  void EndFrame(double scaledNow);
  void Unload();  // destroys every object (OnDisable, OnDestroy)

 private:
  friend class SceneObject;
  friend class Component;
  void RegisterComponent(Component& component);
  void SkipUpdates(Component& component, bool skip);
  void Wake(SceneObject& object);  // Awake/OnEnable for components of an object that became active
  void Sleep(SceneObject& object);
  void EnableComponent(Component& c);
  void DisableComponent(Component& c);
  void DestroyNow(SceneObject& object);
  void DestroyComponentNow(Component& component);
  void FlushPending();
  void DropFromHookLists(Component& c);
  void CompactLists();

  int buildIndex_;
  std::string name_;
  int buildDepth_ = 0;
  bool unloading_ = false;
  std::vector<std::unique_ptr<SceneObject>> objects_;  // creation order; null where destroyed
  std::vector<Component*> components_;                // creation order; null where destroyed
  // The components of each frequent hook (FixedUpdate, Update, LateUpdate) that their class overrides, in
  // creation order; null where destroyed. The loops of a frame walk these instead of every component: most
  // components (colliders, renderers, transforms' neighbours) have none of the three, and a dense level holds
  // tens of thousands of them.
  static constexpr size_t kHookLists = 3;
  std::vector<Component*> hookLists_[kHookLists];
  // Beside each list: entries whose component stepped out of the pass for now (Component::SkipUpdates). Read
  // instead of the component, so that the thousands of idle particle systems of a dense level cost a byte each.
  std::vector<uint8_t> hookSkipped_[kHookLists];
  // Null entries left by destroys. The lists close their gaps only once they make up a good part of them,
  // so a level that destroys something every frame does not walk all of its objects every frame.
  size_t holes_ = 0;
  uint64_t objectsCreated_ = 0;
  uint64_t objectsDestroyed_ = 0;
  static constexpr size_t kMinHolesToCompact = 64;
  std::vector<Ref<Component>> startQueue_;
  std::vector<Ref<Component>> pendingWake_;
  std::vector<Ref<SceneObject>> destroyQueue_;
  std::vector<Ref<Component>> componentDestroyQueue_;
  std::vector<std::pair<double, Ref<SceneObject>>> delayedDestroys_;
  std::vector<std::unique_ptr<SceneObject>> graveyard_;
  std::vector<std::unique_ptr<Component>> componentGraveyard_;
  double scaledNow_ = 0;
  std::vector<std::unique_ptr<SceneSystem>> systems_;
  std::vector<std::type_index> systemTypes_;
};

template <class T>
T* Scene::FindObjectOfType(bool includeInactive) const {
  for (Component* c : components_)
    if (c && c->IsAlive() && (includeInactive || c->gameObject().activeInHierarchy()) && detail::IsA<T>(*c))
      return detail::AsA<T>(c);
  return nullptr;
}

template <class T>
std::vector<T*> Scene::FindObjectsOfType(bool includeInactive) const {
  std::vector<T*> out;
  for (Component* c : components_)
    if (c && c->IsAlive() && (includeInactive || c->gameObject().activeInHierarchy()) && detail::IsA<T>(*c))
      out.push_back(detail::AsA<T>(c));
  return out;
}

template <class T>
T& Scene::System() {
  if (T* existing = FindSystem<T>()) return *existing;
  systems_.push_back(std::make_unique<T>(*this));
  systemTypes_.emplace_back(typeid(T));
  return static_cast<T&>(*systems_.back());
}

template <class T>
T* Scene::FindSystem() const {
  for (size_t i = 0; i < systems_.size(); ++i)
    if (systemTypes_[i] == typeid(T)) return static_cast<T*>(systems_[i].get());
  return nullptr;
}

// Free functions in the usual spelling, acting on the object's own scene.
void Destroy(SceneObject& object, float delaySeconds = 0.f);
void Destroy(Component& component);
void DestroyImmediate(SceneObject& object);
void DestroyImmediate(Component& component);

}  // namespace engine
