#pragma once
// A list of callbacks that a UI control raises (a button's click, a slider's value change, an event
// trigger entry). Listeners run in the order they were added. Invoke works on a snapshot, so a listener
// may add listeners (or destroy the control) while the event runs; new ones run from the next time.
#include <functional>
#include <utility>
#include <vector>

namespace engine {

template <class... Args>
class UIEvent {
 public:
  using Listener = std::function<void(Args...)>;

  void AddListener(Listener listener) {
    if (listener) listeners_.push_back(std::move(listener));
  }
  size_t listenerCount() const { return listeners_.size(); }

  void Invoke(Args... args) const {
    const std::vector<Listener> snapshot = listeners_;
    for (const Listener& l : snapshot) l(args...);
  }

 private:
  std::vector<Listener> listeners_;
};

}  // namespace engine
