#pragma once
// Bases for components of which a scene holds one. `singleton<T>::Instance()` finds the scene's T or
// creates one; `GenericSingleton<T>::Instance()` only finds. A manager left over from an unloaded scene
// reads as gone (its Ref is empty), so the next scene's is looked up afresh.
#include "engine/ComponentApi.h"

#include <cxxabi.h>
#include <memory>
#include <string>
#include <typeinfo>

namespace detail_singleton {
// The plain type name (no namespace), for the object a singleton creates.
template <class T>
std::string PlainTypeName() {
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(typeid(T).name(), nullptr, nullptr, &status),
                                                  std::free);
  std::string name = status == 0 && demangled ? demangled.get() : typeid(T).name();
  const auto colon = name.rfind("::");
  return colon == std::string::npos ? name : name.substr(colon + 2);
}
}  // namespace detail_singleton

template <class T>
class singleton : public engine::Component {
 public:
  static inline engine::Ref<T> instance;

  static T* Instance() {
    if (T* live = instance.get()) return live;
    engine::Scene& scene = engine::SceneManager::GetActiveScene();
    if (T* found = scene.FindObjectOfType<T>()) {
      instance = found;
      return found;
    }
    T& made = scene.CreateObject(detail_singleton::PlainTypeName<T>()).template AddComponent<T>();
    instance = &made;
    return &made;
  }
};

template <class T>
class GenericSingleton : public engine::Component {
 public:
  static inline engine::Ref<T> instance;

  static T* Instance() {
    if (T* live = instance.get()) return live;
    instance = engine::SceneManager::GetActiveScene().FindObjectOfType<T>();
    return instance.get();
  }
};
