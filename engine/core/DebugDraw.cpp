/*
 * Keeps the lines in one static list, so a reference from Lines() also sees later additions and is
 * emptied by Clear().
 */
#include "engine/core/DebugDraw.h"

namespace engine {

namespace {
std::vector<DebugLine>& Recorded() {
  static std::vector<DebugLine> lines;
  return lines;
}
}  // namespace

void DebugDraw::Line(Vector3 from, Vector3 to, Color color) { Recorded().push_back({from, to, color}); }

const std::vector<DebugLine>& DebugDraw::Lines() { return Recorded(); }

void DebugDraw::Clear() { Recorded().clear(); }

}  // namespace engine
