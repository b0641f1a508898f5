#pragma once
// An object pool with time-based release: callers take objects and never have to give them back; with
// `workAccordingToTime` an object counts as free again once it has been out for more than `busyDuration`
// seconds of the scaled game clock (a paused game frees nothing).
//
// T is a component type (the pool copies the template and keeps the copy's T) or engine::SceneObject.
// Entries hold their objects by Ref, so an object destroyed elsewhere simply drops out of the pool.
// The pool owns the objects it handed out: Dispose() (also run by the destructor) destroys every object still
// in use and forgets the free ones. It is not a component; keep it as a member of the component that uses it.
#include "engine/core/Prefab.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"

#include <cassert>
#include <type_traits>
#include <utility>
#include <vector>

namespace Korvel::Helpers {

template <class T>
class Pool;

// An object type that knows when it is done: before every hand-out the pool asks each of its objects, and an
// object that is done gives itself back with pool.SetObjectAvailable(this).
template <class T>
class IPooledObject {
 public:
  virtual ~IPooledObject() = default;
  virtual void CheckAvailable(Pool<T>& pool) = 0;
};

template <class T>
class Pool {
  static_assert(std::is_base_of_v<engine::Component, T> || std::is_same_v<T, engine::SceneObject>,
                "a pool holds scene objects or one of their components");

 public:
  struct PoolItem {
    engine::Ref<T> value;
    bool isInUse = false;
    float lastUseTime = 0;  // scaled game clock at creation, hand-out or release

    // A fresh entry for a new object, stamped now.
    PoolItem(engine::Ref<T> item, bool inUse) : value(item), isInUse(inUse), lastUseTime(engine::Time::time()) {}
    // The same object with a new in-use flag, stamped now.
    PoolItem(const PoolItem& item, bool inUse)
        : value(item.value), isInUse(inUse), lastUseTime(engine::Time::time()) {}
    PoolItem(const PoolItem&) = default;
    PoolItem& operator=(const PoolItem&) = default;
    void UpdateTime() { lastUseTime = engine::Time::time(); }
  };

  // An empty pool with no template, time-based release off and a busy duration of 0.
  Pool() = default;
  Pool(engine::PrefabRef objectTemplate, bool workAccordingToTimeValue, float duration)
      : _template(std::move(objectTemplate)), workAccordingToTime(workAccordingToTimeValue), busyDuration(duration) {}
  ~Pool() { Dispose(); }

  Pool(const Pool&) = delete;
  Pool& operator=(const Pool&) = delete;
  Pool(Pool&& other) noexcept
      : _list(std::exchange(other._list, {})),
        _template(std::move(other._template)),
        workAccordingToTime(other.workAccordingToTime),
        busyDuration(other.busyDuration) {}
  Pool& operator=(Pool&& other) noexcept {
    if (this != &other) {
      Dispose();
      _list = std::exchange(other._list, {});
      _template = std::move(other._template);
      workAccordingToTime = other.workAccordingToTime;
      busyDuration = other.busyDuration;
    }
    return *this;
  }

  const engine::PrefabRef& Template() const { return _template; }
  void SetTemplate(engine::PrefabRef objectTemplate) { _template = std::move(objectTemplate); }

  // Hands out the first free object, or a new copy of the template (built in the active scene, at the root,
  // as the template builds it). The object comes back as it is: activating and placing it is the caller's
  // job. Null only when nothing is free and there is no template.
  T* GetAvailableObject() {
    // Objects destroyed elsewhere leave the pool.
    for (size_t i = 0; i < _list.size();) {
      if (_list[i].value == nullptr)
        _list.erase(_list.begin() + static_cast<std::ptrdiff_t>(i));
      else
        ++i;
    }

    if constexpr (std::is_base_of_v<IPooledObject<T>, T>) {
      // By index: an object may give itself back (rewriting its entry) while it is asked.
      for (size_t i = 0; i < _list.size(); ++i)
        if (T* value = _list[i].value.get()) static_cast<IPooledObject<T>*>(value)->CheckAvailable(*this);
    }

    const float now = engine::Time::time();
    for (PoolItem& item : _list) {
      if (item.value == nullptr) continue;  // destroyed while it was asked above
      const bool isFree = !item.isInUse || (workAccordingToTime && (now - item.lastUseTime) > busyDuration);
      if (isFree) {
        item = PoolItem(item, true);
        return item.value.get();
      }
    }

    if (!_template) return nullptr;
    engine::SceneObject& made = engine::Instantiate(*_template);
    T* value = nullptr;
    if constexpr (std::is_same_v<T, engine::SceneObject>)
      value = &made;
    else
      value = made.GetComponent<T>();
    assert(value && "the pool's template must carry the pooled component");
    if (!value) {
      engine::DestroyImmediate(made);
      return nullptr;
    }
    _list.emplace_back(engine::Ref<T>(value), true);
    return value;
  }

  // Gives `obj` back: its entry becomes free, stamped now. An object the pool does not hold is ignored.
  void SetObjectAvailable(T* obj) {
    if (!obj) return;
    for (PoolItem& item : _list) {
      if (item.value == obj) {
        item = PoolItem(item, false);
        return;
      }
    }
  }

  // Destroys (at the end of the frame) every object still in use, then forgets every entry.
  void Dispose() {
    for (const PoolItem& item : _list) {
      if (!item.isInUse) continue;
      if (T* value = item.value.get()) {
        if constexpr (std::is_same_v<T, engine::SceneObject>)
          engine::Destroy(*value);
        else
          engine::Destroy(value->gameObject());
      }
    }
    _list.clear();
  }

  // Every entry, in creation order.
  const std::vector<PoolItem>& items() const { return _list; }

 private:
  std::vector<PoolItem> _list;
  engine::PrefabRef _template;

 public:
  bool workAccordingToTime = false;
  float busyDuration = 0;
};

}  // namespace Korvel::Helpers
