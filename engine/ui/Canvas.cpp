#include "engine/ui/Canvas.h"

#include "engine/core/Application.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIEventSystem.h"

namespace engine {

void Canvas::Awake() {
  RectTransform::Ensure(gameObject());
  scene().System<UIEventSystem>();
  Refresh();
}

bool Canvas::isRootCanvas() const {
  for (const Transform* t = transform().parent(); t; t = t->parent())
    if (t->gameObject().GetComponent<Canvas>()) return false;
  return true;
}

float Canvas::scaleFactor() const {
  if (!isRootCanvas()) {
    if (Canvas* root = rectTransform().canvas()) return root->scaleFactor();
  }
  const CanvasScaler* scaler = GetComponent<CanvasScaler>();
  return scaler && scaler->enabled() ? scaler->scaleFactor() : 1.f;
}

Vector2 Canvas::size() const {
  return Vector2(static_cast<float>(Screen::width()), static_cast<float>(Screen::height())) / scaleFactor();
}

RectTransform& Canvas::rectTransform() const { return RectTransform::Ensure(gameObject()); }

void Canvas::PlaceRoot() {
  Transform& t = transform();
  const Vector3 centre(Screen::width() * 0.5f, Screen::height() * 0.5f, 0.f);
  const float s = scaleFactor();
  if (t.position() != centre) t.SetPosition(centre);
  if (t.rotation() != Identity()) t.SetRotation(Identity());
  if (t.localScale() != Vector3(s, s, s)) t.SetLocalScale(Vector3(s, s, s));
}

void Canvas::Refresh() { rectTransform().ApplyLayout(); }

}  // namespace engine
