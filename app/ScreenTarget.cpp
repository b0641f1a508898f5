/*
 * Turns an object's name into a screen point by asking the UI first and then the active scene's
 * enabled colliders. An empty result means that neither gave a usable point.
 */
#include "ScreenTarget.h"

#include "engine/ComponentApi.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/ui/UIEventSystem.h"

namespace app {

namespace {

std::optional<engine::Vector2> ColliderCentreOf(const std::string& objectName) {
  if (!engine::Engine::TryCurrent()) return std::nullopt;
  engine::Scene& scene = engine::SceneManager::GetActiveScene();
  const engine::Camera* cam = engine::Camera::main();
  if (!cam) return std::nullopt;
  for (engine::Collider* collider : scene.FindObjectsOfType<engine::Collider>()) {
    // A match that is off screen does not end the search: a later collider under the same name can
    // still supply the point.
    if (!collider->enabled() || collider->gameObject().name() != objectName) continue;
    const engine::Vector3 screen = cam->WorldToScreenPoint(collider->bounds().center);
    // Depth is tested too, since a point behind the camera can still project to x and y within the
    // screen.
    const bool onScreen = screen.z > 0 && screen.x >= 0 && screen.y >= 0 &&
                          screen.x <= static_cast<float>(engine::Screen::width()) &&
                          screen.y <= static_cast<float>(engine::Screen::height());
    if (onScreen) return engine::Vector2{screen.x, screen.y};
  }
  return std::nullopt;
}

}  // namespace

std::optional<engine::Vector2> ScreenTargetOf(const std::string& objectName) {
  if (auto centre = engine::UIEventSystem::ScreenCenterOf(objectName)) return centre;
  return ColliderCentreOf(objectName);
}

}  // namespace app
