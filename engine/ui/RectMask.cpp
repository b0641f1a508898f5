/*
 * Turns a mask's rectangle into screen bounds and computes overlaps.
 */
#include "engine/ui/RectMask.h"

#include "engine/core/SceneObject.h"

#include <algorithm>

namespace engine {

void RectMask::Awake() { RectTransform::Ensure(gameObject()); }

// ScreenRect places the parent chain first, so pending moves count.
UIRect RectMask::ScreenClipRect() const { return RectTransform::Ensure(gameObject()).ScreenRect(); }

const RectMask* RectMask::EnabledOn(const SceneObject& object) {
  const RectMask* mask = object.GetComponent<RectMask>();
  return mask && mask->enabled() ? mask : nullptr;
}

UIRect Intersect(const UIRect& a, const UIRect& b) {
  const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  const float x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
  // Spans 0..10 and 8..20 give 10 - 8 = 2; disjoint ones go negative and become 0.
  return {x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
}

}  // namespace engine
