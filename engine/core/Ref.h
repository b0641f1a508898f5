#pragma once
// Ref<T>: the one way to hold another object or component across frames. A Ref to a destroyed object
// compares equal to nullptr, exactly like an empty one. Trivially copyable and destructible, so a Ref can
// be captured by value in a routine's wait predicate.
#include "engine/core/Object.h"

#include <cassert>
#include <cstddef>
#include <type_traits>

namespace engine {

template <class T>
class Ref {
 public:
  constexpr Ref() noexcept = default;
  constexpr Ref(std::nullptr_t) noexcept {}
  Ref(T* p) noexcept {  // NOLINT: implicit on purpose, like assigning an object reference
    if (p) {
      index_ = p->handleIndex();
      generation_ = p->handleGeneration();
    }
  }
  Ref(T& p) noexcept : Ref(&p) {}
  template <class U, class = std::enable_if_t<std::is_base_of_v<T, U>>>
  Ref(const Ref<U>& other) noexcept : Ref(other.get()) {}

  T* get() const noexcept { return static_cast<T*>(detail::HandleTable::Resolve(index_, generation_)); }
  T* operator->() const noexcept {
    T* p = get();
    assert(p && "Dereferencing an empty or destroyed Ref");
    return p;
  }
  T& operator*() const noexcept { return *operator->(); }
  explicit operator bool() const noexcept { return get() != nullptr; }
  void reset() noexcept { index_ = generation_ = 0; }

  friend bool operator==(const Ref& a, std::nullptr_t) noexcept { return a.get() == nullptr; }
  friend bool operator==(const Ref& a, const Ref& b) noexcept { return a.get() == b.get(); }
  friend bool operator==(const Ref& a, const T* b) noexcept { return a.get() == b; }

 private:
  uint32_t index_ = 0;
  uint32_t generation_ = 0;
};

static_assert(std::is_trivially_destructible_v<Ref<Object>>);

}  // namespace engine
