/*
 * Answers canvas and hit queries through the object's RectTransform, which is added when missing.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void Graphic::Awake() { RectTransform::Ensure(gameObject()); }

RectTransform& Graphic::rectTransform() const { return RectTransform::Ensure(gameObject()); }

Canvas* Graphic::canvas() const { return rectTransform().canvas(); }

bool Graphic::IsRaycastHit(Vector2 screenPoint) const {
  // Contains applies layout down the parent chain, so the flags are tested first.
  return raycastTarget && isActiveAndEnabled() && rectTransform().Contains(screenPoint);
}

}  // namespace engine
