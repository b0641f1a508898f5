/*
 * Ensures a RectTransform on waking, and passes clicks to onClick listeners only while
 * interactable.
 */
#include "engine/ui/Button.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void Button::Awake() { RectTransform::Ensure(gameObject()); }

void Button::OnPointerClick(const PointerEventData& /*data*/) {
  if (interactable) onClick.Invoke();
}

}  // namespace engine
