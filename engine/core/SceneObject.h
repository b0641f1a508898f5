#pragma once
// A named object in a scene: tag, layer, active-self flag, a Transform and components it owns.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/ObjectPool.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeMatch.h"

#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace engine {

class Component;
class Transform;
class Scene;

class SceneObject final : public Object {
 public:
  // Its components, the Transform first, in the order they were added (in the pool, like the objects).
  using ComponentList = std::vector<std::unique_ptr<Component>, detail::PoolAllocator<std::unique_ptr<Component>>>;

  SceneObject(Scene& scene, std::string name);
  ~SceneObject() override;

  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  bool CompareTag(const std::string& tag) const { return tag_ == tag; }
  int layer() const { return layer_; }
  void SetLayer(int layer) { layer_ = layer; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  // Calls OnEnable/OnDisable at once on the components whose effective state changes (whole subtree).
  void SetActive(bool value);

  Transform& transform() const { return *transform_; }
  Scene& scene() const { return *scene_; }

  // Adds a component. Outside a scene build it gets Awake and OnEnable at once when the object is active.
  template <class T, class... Args>
  T& AddComponent(Args&&... args);

  template <class T>
  T* GetComponent() const;
  template <class T>
  std::vector<T*> GetComponents() const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  template <class T>
  T* GetComponentInParent() const;

  const ComponentList& components() const { return components_; }
  // Changes whenever a component is added to or removed from this object (a cache of something read from
  // its components compares it).
  uint64_t componentsVersion() const { return componentsVersion_; }

  // A count that moves on whenever, in any scene, a component is added or destroyed, an object is
  // destroyed or a transform changes parent or sibling order. Caches of component and parent look-ups
  // (GetComponent, FindObjectsOfType, the UI's layout links) keep the value they were built at and stay
  // valid while it has not moved. Never 0, so a cache stamped 0 is always stale.
  static uint64_t structureVersion() { return structureVersion_; }
  // A count that moves on only when a component that may hear trigger contacts (its class overrides
  // OnTriggerEnter, OnTriggerStay or OnTriggerExit) is added or destroyed, in any scene. Who hears a
  // collider's pairs changes only then (or when its collider changes body), while the structure version
  // above moves on with every pickup that is collected or destroyed.
  static uint64_t triggerHearersVersion() { return triggerHearersVersion_; }

 private:
  friend class Scene;
  friend class Transform;
  static void BumpStructureVersion() { ++structureVersion_; }
  static void NoteLeaving(const Component& c);
  static inline uint64_t structureVersion_ = 1;
  static inline uint64_t triggerHearersVersion_ = 1;
  Component& Attach(std::unique_ptr<Component> component);
  // Recomputes activeInHierarchy for this subtree, calling hooks where the state flips.
  void RefreshActive(bool parentActive);

  Scene* scene_;
  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool destroyed_ = false;
  size_t sceneIndex_ = 0;
  Transform* transform_ = nullptr;
  ComponentList components_;
  uint64_t componentsVersion_ = 0;
};


namespace detail {
// The hooks that T leaves as Component has them, known when it is compiled: `&T::Update` names
// Component::Update, of type void (Component::*)(), exactly when neither T nor a base between overrides it.
// (A hook overridden where it cannot be named from here counts as overridden.)
template <class T>
constexpr uint8_t InheritedHooks() {
  using Hook = Component::Hook;
  uint8_t bits = 0;
  if constexpr (requires { &T::Start; })
    if constexpr (std::is_same_v<decltype(&T::Start), void (Component::*)()>) bits |= uint8_t(Hook::Start);
  if constexpr (requires { &T::Update; })
    if constexpr (std::is_same_v<decltype(&T::Update), void (Component::*)()>) bits |= uint8_t(Hook::Update);
  if constexpr (requires { &T::FixedUpdate; })
    if constexpr (std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>) bits |= uint8_t(Hook::FixedUpdate);
  if constexpr (requires { &T::LateUpdate; })
    if constexpr (std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>) bits |= uint8_t(Hook::LateUpdate);
  if constexpr (requires { &T::OnTriggerEnter; })
    if constexpr (std::is_same_v<decltype(&T::OnTriggerEnter), void (Component::*)(Collider&)>)
      bits |= uint8_t(Hook::TriggerEnter);
  if constexpr (requires { &T::OnTriggerStay; })
    if constexpr (std::is_same_v<decltype(&T::OnTriggerStay), void (Component::*)(Collider&)>)
      bits |= uint8_t(Hook::TriggerStay);
  if constexpr (requires { &T::OnTriggerExit; })
    if constexpr (std::is_same_v<decltype(&T::OnTriggerExit), void (Component::*)(Collider&)>)
      bits |= uint8_t(Hook::TriggerExit);
  return bits;
}
}  // namespace detail

template <class T, class... Args>
T& SceneObject::AddComponent(Args&&... args) {
  auto component = std::make_unique<T>(std::forward<Args>(args)...);
  T& ref = *component;
  // Hooks it does not override are empty from the start: the loops and the trigger search skip them at
  // once instead of after a first call (an Exit may never come to teach it).
  static_cast<Component&>(ref).emptyHooks_ |= detail::InheritedHooks<T>();
  Attach(std::move(component));
  return ref;
}

template <class T>
T* SceneObject::GetComponent() const {
  // The Transform is always the first component: a type it is not starts after it (the UI's tree walks ask
  // every object for its RectTransform).
  for (size_t i = std::is_base_of_v<T, Transform> ? 0 : 1; i < components_.size(); ++i) {
    const Component& component = *components_[i];
    if (detail::IsA<T>(component) && component.IsAlive()) return detail::AsA<T>(components_[i].get());
  }
  return nullptr;
}

template <class T>
std::vector<T*> SceneObject::GetComponents() const {
  std::vector<T*> out;
  for (const auto& c : components_)
    if (detail::IsA<T>(*c) && c->IsAlive()) out.push_back(detail::AsA<T>(c.get()));
  return out;
}

template <class T>
T* SceneObject::GetComponentInChildren(bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy_) return nullptr;
  if (T* t = GetComponent<T>()) return t;
  for (size_t i = 0; i < transform_->childCount(); ++i)
    if (T* t = transform_->GetChild(i).gameObject().GetComponentInChildren<T>(includeInactive)) return t;
  return nullptr;
}

template <class T>
std::vector<T*> SceneObject::GetComponentsInChildren(bool includeInactive) const {
  std::vector<T*> out;
  if (!includeInactive && !activeInHierarchy_) return out;
  for (T* t : GetComponents<T>()) out.push_back(t);
  for (size_t i = 0; i < transform_->childCount(); ++i)
    for (T* t : transform_->GetChild(i).gameObject().GetComponentsInChildren<T>(includeInactive)) out.push_back(t);
  return out;
}

template <class T>
T* SceneObject::GetComponentInParent() const {
  for (const Transform* t = transform_; t; t = t->parent())
    if (T* c = t->gameObject().GetComponent<T>()) return c;
  return nullptr;
}

template <class T>
T* Component::GetComponent() const {
  return object_->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
  return object_->GetComponentInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent() const {
  return object_->GetComponentInParent<T>();
}

}  // namespace engine
