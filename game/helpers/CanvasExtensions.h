#pragma once
// Conversions between the 3D view and a screen-space canvas. Canvas coordinates are canvas units
// measured from the canvas centre (the local space of the canvas root), so an icon parented to the root
// and given such a point as its local position appears over that spot. S is the canvas root rectangle's
// size; viewport coordinates run from (0, 0) bottom left to (1, 1) top right.
// Without a camera argument the scene's main camera is used; with no camera at all the conversions that
// need one return the origin (a missing camera must not crash an effect).
#include "engine/math/Math.h"

namespace engine {
class Camera;
class Canvas;
}  // namespace engine

namespace Korvel::Helpers {

class CanvasExtensions {
 public:
  CanvasExtensions() = delete;

  // ((2·x − 1)·S.x/2, (2·y − 1)·S.y/2, 0).
  static engine::Vector3 ViewPortToCanvasPoint(engine::Vector3 viewPoint, const engine::Canvas& canvas);
  // The inverse of ViewPortToCanvasPoint; z is always 0.
  static engine::Vector3 CanvasToViewPort(engine::Vector3 canvasPoint, const engine::Canvas& canvas);
  // The camera's ray through the canvas point, followed |camera z − zDepth| from the camera (a distance
  // along the ray, not up to the plane z = zDepth).
  static engine::Vector3 CanvasToWorldPoint(engine::Vector3 canvasPos, float zDepth, const engine::Canvas& canvas,
                                            const engine::Camera* cam = nullptr);
  // Where the camera sees the world point, on the canvas; the depth is dropped.
  static engine::Vector3 WorldToCanvasPoint(engine::Vector3 worldPos, const engine::Canvas& canvas,
                                            const engine::Camera* cam = nullptr);
  // A screen pixel, through the camera's viewport, on the canvas.
  static engine::Vector3 ScreenToCanvasPoint(engine::Vector3 screenPos, const engine::Canvas& canvas,
                                             const engine::Camera* cam = nullptr);
};

}  // namespace Korvel::Helpers
