/*
 * Maps points between canvas, viewport, screen and world space, with viewport coordinates as the
 * common middle step. World and screen points go through the camera to the viewport and then to
 * the canvas; the way back to the world turns the canvas point into a viewport point and casts a
 * ray through it. The canvas size is read on each call, so a resized canvas needs no refresh.
 */
#include "game/helpers/CanvasExtensions.h"

#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"

#include <cmath>

namespace Korvel::Helpers {

using engine::Vector3;

namespace {

const engine::Camera* CameraOrMain(const engine::Camera* cam) { return cam ? cam : engine::Camera::main(); }

// A screen of no size gives a canvas of no size; its centre is the only sensible viewport point then.
float ToViewport(float canvasValue, float size) { return size > 0 ? (canvasValue / (size / 2) + 1) / 2 : 0.5f; }

}  // namespace

Vector3 CanvasExtensions::ViewPortToCanvasPoint(Vector3 viewPoint, const engine::Canvas& canvas) {
  const engine::Vector2 s = canvas.size();
  // On a canvas 800 wide, viewport x 0.75 gives (1.5 - 1) * 800 / 2 = 200, right of the centre.
  return Vector3((2 * viewPoint.x - 1) * s.x / 2, (2 * viewPoint.y - 1) * s.y / 2, 0);
}

Vector3 CanvasExtensions::CanvasToViewPort(Vector3 canvasPoint, const engine::Canvas& canvas) {
  const engine::Vector2 s = canvas.size();
  return Vector3(ToViewport(canvasPoint.x, s.x), ToViewport(canvasPoint.y, s.y), 0);
}

Vector3 CanvasExtensions::CanvasToWorldPoint(Vector3 canvasPos, float zDepth, const engine::Canvas& canvas,
                                             const engine::Camera* cam) {
  cam = CameraOrMain(cam);
  if (!cam) return Vector3(0);
  const engine::Ray ray = cam->ViewportPointToRay(CanvasToViewPort(canvasPos, canvas));
  // With the camera at z -10 and zDepth 5, the point lies 15 along the ray.
  return ray.GetPoint(std::fabs(cam->transform().position().z - zDepth));
}

Vector3 CanvasExtensions::WorldToCanvasPoint(Vector3 worldPos, const engine::Canvas& canvas,
                                             const engine::Camera* cam) {
  cam = CameraOrMain(cam);
  if (!cam) return Vector3(0);
  return ViewPortToCanvasPoint(cam->WorldToViewportPoint(worldPos), canvas);
}

Vector3 CanvasExtensions::ScreenToCanvasPoint(Vector3 screenPos, const engine::Canvas& canvas,
                                              const engine::Camera* cam) {
  cam = CameraOrMain(cam);
  if (!cam) return Vector3(0);
  return ViewPortToCanvasPoint(cam->ScreenToViewportPoint(screenPos), canvas);
}

}  // namespace Korvel::Helpers
