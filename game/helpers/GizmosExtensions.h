#pragma once
// Debug drawing of oriented boxes (trigger volumes, spawn areas) through the engine's debug-line recorder.
#include "engine/math/Math.h"

namespace Korvel::Helpers {

class GizmosExtensions {
 public:
  GizmosExtensions() = delete;

  // Records the 12 edges of the box centred at `pos` with edge lengths `scale` along its own axes, turned by
  // `rot`, as white debug lines: the four edges along the box's x axis, then y, then z.
  static void DrawCube(engine::Vector3 pos, engine::Vector3 scale, engine::Quaternion rot);
};

}  // namespace Korvel::Helpers
