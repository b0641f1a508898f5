#pragma once
// Small vector helpers used by the game's effects and placement code. The "2D" helpers work on the ground
// plane (x, z) of 3D positions.
#include "engine/math/Math.h"

namespace Korvel::Helpers {

class VectorExtensions {
 public:
  VectorExtensions() = delete;

  // A copy of `v` with one component replaced.
  static engine::Vector3 SetX(engine::Vector3 v, float x);
  static engine::Vector3 SetY(engine::Vector3 v, float y);
  static engine::Vector3 SetZ(engine::Vector3 v, float z);
  static engine::Vector2 SetX(engine::Vector2 v, float x);
  static engine::Vector2 SetY(engine::Vector2 v, float y);

  // (vector.x, 0, vector.y): a 2D ground vector lifted into 3D.
  static engine::Vector3 Vector3XZ(engine::Vector2 vector);
  // True when -halfSize <= localPos <= halfSize on every axis; points on a face count as inside.
  static bool IsInBoundArea(engine::Vector3 localPos, engine::Vector3 halfSize);
  // True when `self` is strictly farther from `origin` than `comparedTo` is.
  static bool IsBigger(engine::Vector3 self, engine::Vector3 origin, engine::Vector3 comparedTo);
  // (p1.x - p2.x, p1.z - p2.z).
  static engine::Vector2 Difference2D(engine::Vector3 p1, engine::Vector3 p2);
  // The SQUARED distance on the ground plane; callers compare it against squared radii.
  static float Distance2D(engine::Vector3 v1, engine::Vector3 v2);
  // A random point of the box spanned by v1 and v2. Draws three values from engine::Random::value(), for
  // x, y and z in that order, so a seeded run always gives the same points.
  static engine::Vector3 GetRandomBetween(engine::Vector3 v1, engine::Vector3 v2);
};

}  // namespace Korvel::Helpers
