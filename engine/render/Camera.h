#pragma once
// A camera: what the renderer draws the scene through, and the conversions between world, viewport and
// screen coordinates that game code uses to place things under the finger or on the canvas.
//
// Conventions: camera space is left-handed like the world (+x right, +y up, +z forward along the camera's
// transform.forward()); scale of the camera's transform is ignored. Viewport coordinates run from (0, 0) at
// the bottom left to (1, 1) at the top right; screen coordinates are pixels with their origin at the bottom
// left, over the whole screen (Screen::width() x Screen::height()). In every conversion the z component is
// the depth: the distance in front of the camera, measured along its forward axis.
#include "engine/core/Component.h"
#include "engine/math/Math.h"

namespace engine {

class Camera : public Component {
 public:
  // Designer fields.
  float fieldOfView = 60.f;  // vertical, degrees (perspective only)
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.f;
  bool orthographic = false;
  float orthographicSize = 5.f;  // half the view's height in world units (orthographic only)
  Color backgroundColor{0.19f, 0.30f, 0.47f, 1.f};
  // Draw order among cameras: lower first, so a higher one draws over it (the interface camera).
  float depth = 0.f;

  // Width over height of the screen (1 when the screen has no height).
  float aspect() const;
  int pixelWidth() const;
  int pixelHeight() const;

  // World -> camera space (left-handed, +z forward). The renderer flips nothing: projectionMatrix() takes
  // this space straight to GL clip space (depth near -> -1, far -> +1).
  Matrix4 worldToCameraMatrix() const;
  Matrix4 projectionMatrix() const;
  Matrix4 viewProjectionMatrix() const { return projectionMatrix() * worldToCameraMatrix(); }

  // z of the result = depth in front of the camera. A point behind the camera (depth < 0) projects mirrored,
  // as the maths gives; a point exactly on the camera plane of a perspective camera is treated as a hair
  // in front of it, so the result stays finite.
  Vector3 WorldToViewportPoint(const Vector3& world) const;
  Vector3 WorldToScreenPoint(const Vector3& world) const;
  // z of the argument = depth in front of the camera at which the world point lies.
  Vector3 ViewportToWorldPoint(const Vector3& viewport) const;
  Vector3 ScreenToWorldPoint(const Vector3& screen) const;
  Vector3 ScreenToViewportPoint(const Vector3& screen) const;
  Vector3 ViewportToScreenPoint(const Vector3& viewport) const;

  // A ray through the viewport/screen point. Its origin is on the camera plane (depth 0): the camera's own
  // position for a perspective camera, so GetPoint(d) lies d units from the camera along the ray.
  Ray ViewportPointToRay(const Vector3& viewport) const;
  Ray ScreenPointToRay(const Vector3& screen) const;

  // The first enabled Camera on an active object tagged "MainCamera" in the active scene, in creation
  // order; null when there is none (or no scene).
  static Camera* main();

 private:
  // Camera-space point for a viewport x, y at depth z.
  Vector3 ViewportToCameraSpace(const Vector3& viewport) const;
  float TanHalfFov() const;
};

}  // namespace engine
