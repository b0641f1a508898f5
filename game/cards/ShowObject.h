#pragma once
// Shows or hides a designer-set object that a scene may leave out.
#include "engine/ComponentApi.h"

namespace Korvel::Cards {

inline void ShowObject(const engine::Ref<engine::SceneObject>& object, bool value) {
  if (object) object->SetActive(value);
}

}  // namespace Korvel::Cards
