#pragma once
// A small typed registry of the world's services (store, haptics, analytics, audio backend...).
// Set<T> installs one; Get<T> returns it, or null when none is installed.
#include <memory>
#include <typeindex>
#include <unordered_map>

namespace engine {

class ServiceRegistry {
 public:
  template <class T>
  T& Set(std::unique_ptr<T> service) {
    T& ref = *service;
    services_[typeid(T)] = Holder{std::shared_ptr<void>(std::move(service))};
    return ref;
  }
  template <class T>
  T* Get() const {
    auto it = services_.find(typeid(T));
    return it == services_.end() ? nullptr : static_cast<T*>(it->second.ptr.get());
  }
  void Clear() { services_.clear(); }

 private:
  struct Holder {
    std::shared_ptr<void> ptr;
  };
  std::unordered_map<std::type_index, Holder> services_;
};

}  // namespace engine
