#pragma once
// A list of callbacks invoked in the order they were added. Each entry remembers the object it is bound
// to, so an owner can take its own entry out again; removal takes the last entry bound to that owner.
#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

template <class Signature>
class MulticastCallback;

template <class R, class... Args>
class MulticastCallback<R(Args...)> {
 public:
  void Add(const void* target, std::function<R(Args...)> fn) { entries_.push_back({target, std::move(fn)}); }
  void Remove(const void* target) {
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
      if (it->target == target) {
        entries_.erase(std::next(it).base());
        return;
      }
    }
  }
  bool empty() const { return entries_.empty(); }
  size_t size() const { return entries_.size(); }
  void Clear() { entries_.clear(); }

  // Calls every target in order; the result is the last target's (a default value when empty).
  R Invoke(Args... args) const {
    const auto snapshot = entries_;
    if constexpr (std::is_void_v<R>) {
      for (const auto& e : snapshot) e.fn(args...);
    } else {
      R result{};
      for (const auto& e : snapshot) result = e.fn(args...);
      return result;
    }
  }

 private:
  struct Entry {
    const void* target;
    std::function<R(Args...)> fn;
  };
  std::vector<Entry> entries_;
};
