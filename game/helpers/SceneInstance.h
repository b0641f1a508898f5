#pragma once
// The library's managers are reached through GetInstance(): the registered one while it lives, else the
// active scene's first one, active or not, which then becomes registered. Null when there is none.
#include "engine/ComponentApi.h"

namespace Korvel::Helpers {

template <class T>
T* RegisteredOrFound(engine::Ref<T>& registered) {
  if (T* live = registered.get()) return live;
  if (!engine::Engine::TryCurrent()) return nullptr;
  T* found = engine::SceneManager::GetActiveScene().FindObjectOfType<T>(true);
  registered = found;
  return found;
}

}  // namespace Korvel::Helpers
