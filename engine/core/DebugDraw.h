#pragma once
// Debug lines recorded by game and engine code during a frame (gizmo boxes, probes), for tests and tools to
// read back. Nothing draws them: the window shows the game only. The engine clears them at the start of
// each frame, so the list holds exactly the lines of the frame that recorded them. Main thread only.
#include "engine/math/Math.h"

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
