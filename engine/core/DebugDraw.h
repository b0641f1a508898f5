#pragma once
// Debug lines recorded by game and engine code during a frame (gizmo boxes, probes). The renderer may draw
// them after the frame's updates; the engine clears them at the start of each frame, so a line shows for
// exactly the frame it was recorded in. Main thread only.
#include "engine/core/Math.h"

#include <vector>

namespace engine {

struct DebugLine {
  Vector3 from;
  Vector3 to;
  Color color;
};

class DebugDraw {
 public:
  DebugDraw() = delete;

  static void Line(Vector3 from, Vector3 to, Color color = Color::White());
  // The lines recorded since the last Clear, in the order they were recorded.
  static const std::vector<DebugLine>& Lines();
  static void Clear();
};

}  // namespace engine
