#pragma once
// Whether a component is a T, as dynamic_cast would answer, remembered per class. Look-ups by type
// (GetComponent, FindObjectsOfType) ask this of every component they pass, and a dynamic_cast that fails
// walks the component's class chain comparing type names as strings at each step; the answer depends
// only on the component's class, so a small cache per T, keyed by the address of the class's type_info,
// gives it with one compare. The key is exact: one address is one class. (The same class may have a second
// type_info in another shared library; it only takes a slot of its own.)
#include <cstdint>
#include <type_traits>
#include <typeinfo>

namespace engine::detail {

template <class T, class Base>
bool IsOfClass(const Base& object) {
  struct Slot {
    const std::type_info* type = nullptr;
    bool isA = false;
  };
  // Direct-mapped: a handful of classes meet each T in practice; two on one slot only cost their casts.
  static Slot slots[64];
  const std::type_info* type = &typeid(object);
  Slot& slot = slots[(reinterpret_cast<std::uintptr_t>(type) >> 4) & 63];
  if (slot.type != type) {
    slot.isA = dynamic_cast<const T*>(&object) != nullptr;
    slot.type = type;
  }
  return slot.isA;
}

template <class T, class Base>
bool IsA(const Base& object) {
  if constexpr (std::is_base_of_v<T, Base>) {
    return true;  // asked of every component: any component is one
  } else {
    return IsOfClass<T>(object);
  }
}

// The T that IsA<T> said `object` is: a static cast down from the base, a dynamic one across to an interface.
template <class T, class Base>
T* AsA(Base* object) {
  if constexpr (std::is_base_of_v<Base, T>) {
    return static_cast<T*>(object);
  } else {
    return dynamic_cast<T*>(object);
  }
}

}  // namespace engine::detail
