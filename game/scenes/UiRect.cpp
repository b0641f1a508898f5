/*
 * Creates a named child under `parent` and sets its whole rectangle in one call, returning the
 * object so callers can add components.
 */
#include "game/scenes/UiRect.h"

using namespace engine;

SceneObject& UiRect(Scene& scene, const std::string& name, Transform& parent, Vector2 anchorMin, Vector2 anchorMax,
                    Vector2 position, Vector2 size, Vector2 pivot) {
  SceneObject& o = scene.CreateObject(name, &parent);
  RectTransform& r = RectTransform::Ensure(o);
  // SetLayout takes the pivot before the position and size, unlike this function's own parameters.
  r.SetLayout(anchorMin, anchorMax, pivot, position, size);
  return o;
}
