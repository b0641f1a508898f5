/*
 * Converts points between world, viewport and screen space, builds the view and projection
 * matrices, and finds the main camera. Everything is computed from the transform, the designer
 * fields and the screen size at the moment of the call. Screen conversions go through viewport
 * space, and the way back to the world goes through ViewportToCameraSpace, which the rays share.
 * The point formulas repeat by hand what the matrices do, so a change to one must be made in the
 * others, or touches and drawing drift apart.
 */
#include "engine/render/Camera.h"

#include "engine/core/Application.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Engine.h"

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>

namespace engine {

namespace {
// Depth used instead of exactly 0 so that a point on the camera plane projects to a finite value.
constexpr float kMinDepth = 1e-6f;
}  // namespace

float Camera::aspect() const {
  const int h = Screen::height();
  return h > 0 ? static_cast<float>(Screen::width()) / static_cast<float>(h) : 1.f;
}

int Camera::pixelWidth() const { return Screen::width(); }
int Camera::pixelHeight() const { return Screen::height(); }

float Camera::TanHalfFov() const { return std::tan(fieldOfView * 0.5f * Mathf::Deg2Rad); }

Matrix4 Camera::worldToCameraMatrix() const {
  const Transform& t = transform();
  const Quaternion inverseRotation = glm::inverse(t.rotation());
  Matrix4 m = glm::mat4_cast(inverseRotation);
  // glm::translate multiplies on the right, so a point is first moved by -position and then turned
  // by the inverse rotation, the same order as in WorldToViewportPoint.
  return glm::translate(m, -t.position());
}

Matrix4 Camera::projectionMatrix() const {
  if (orthographic) {
    const float halfH = orthographicSize;
    const float halfW = orthographicSize * aspect();
    return glm::orthoLH_NO(-halfW, halfW, -halfH, halfH, nearClipPlane, farClipPlane);
  }
  return glm::perspectiveLH_NO(fieldOfView * Mathf::Deg2Rad, aspect(), nearClipPlane, farClipPlane);
}

Vector3 Camera::WorldToViewportPoint(const Vector3& world) const {
  const Transform& t = transform();
  const Vector3 c = glm::inverse(t.rotation()) * (world - t.position());
  float ndcX, ndcY;
  if (orthographic) {
    ndcX = c.x / (orthographicSize * aspect());
    ndcY = c.y / orthographicSize;
  } else {
    float z = c.z;
    // Tiny depths of either sign become +kMinDepth for the division only; the returned z keeps the
    // true depth.
    if (std::fabs(z) < kMinDepth) z = kMinDepth;
    const float tanHalf = TanHalfFov();
    // With a 90 degree field of view (tangent 1) and aspect 2, the camera-space point (1, 1, 2)
    // gives ndc (0.25, 0.5) and viewport (0.625, 0.75).
    ndcX = c.x / (z * tanHalf * aspect());
    ndcY = c.y / (z * tanHalf);
  }
  return {(ndcX + 1.f) * 0.5f, (ndcY + 1.f) * 0.5f, c.z};
}

Vector3 Camera::ViewportToCameraSpace(const Vector3& viewport) const {
  const float ndcX = viewport.x * 2.f - 1.f;
  const float ndcY = viewport.y * 2.f - 1.f;
  if (orthographic) return {ndcX * orthographicSize * aspect(), ndcY * orthographicSize, viewport.z};
  const float tanHalf = TanHalfFov();
  // Multiplying by depth undoes the perspective divide, so at depth 0 every x and y lands on the
  // eye.
  return {ndcX * tanHalf * aspect() * viewport.z, ndcY * tanHalf * viewport.z, viewport.z};
}

Vector3 Camera::ViewportToWorldPoint(const Vector3& viewport) const {
  const Transform& t = transform();
  return t.position() + t.rotation() * ViewportToCameraSpace(viewport);
}

Vector3 Camera::ScreenToViewportPoint(const Vector3& screen) const {
  const float w = static_cast<float>(pixelWidth());
  const float h = static_cast<float>(pixelHeight());
  // A screen without width or height yields 0 on that axis instead of a division by zero.
  return {w > 0 ? screen.x / w : 0.f, h > 0 ? screen.y / h : 0.f, screen.z};
}

Vector3 Camera::ViewportToScreenPoint(const Vector3& viewport) const {
  return {viewport.x * static_cast<float>(pixelWidth()), viewport.y * static_cast<float>(pixelHeight()),
          viewport.z};
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
  return ViewportToScreenPoint(WorldToViewportPoint(world));
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& screen) const {
  return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

// The z of the argument is ignored; depth 0 or 1 is put in its place.
Ray Camera::ViewportPointToRay(const Vector3& viewport) const {
  const Transform& t = transform();
  const Quaternion r = t.rotation();
  if (orthographic) {
    // Orthographic rays are parallel, so the viewport point shifts the origin and leaves the
    // direction alone.
    const Vector3 onPlane = ViewportToCameraSpace({viewport.x, viewport.y, 0.f});
    return Ray(t.position() + r * onPlane, r * Vector3(0, 0, 1));
  }
  // The direction through the point at depth 1; the ray starts at the eye.
  const Vector3 atDepthOne = ViewportToCameraSpace({viewport.x, viewport.y, 1.f});
  return Ray(t.position(), r * atDepthOne);
}

Ray Camera::ScreenPointToRay(const Vector3& screen) const { return ViewportPointToRay(ScreenToViewportPoint(screen)); }

// Searches the scene on each call. Disabled cameras are passed over, so a later tagged one can
// take their place.
Camera* Camera::main() {
  Engine* world = Engine::TryCurrent();
  if (!world) return nullptr;
  Scene* scene = world->scenes().active();
  if (!scene) return nullptr;
  for (SceneObject* object : scene->FindGameObjectsWithTag("MainCamera"))
    for (Camera* camera : object->GetComponents<Camera>())
      if (camera->enabled()) return camera;
  return nullptr;
}

}  // namespace engine
