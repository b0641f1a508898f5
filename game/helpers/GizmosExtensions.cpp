#include "game/helpers/GizmosExtensions.h"

#include "engine/core/DebugDraw.h"

namespace Korvel::Helpers {

using engine::Vector3;

void GizmosExtensions::DrawCube(Vector3 pos, Vector3 scale, engine::Quaternion rot) {
  // The box's half axes in world space.
  const Vector3 axes[3] = {rot * Vector3(scale.x * 0.5f, 0, 0), rot * Vector3(0, scale.y * 0.5f, 0),
                           rot * Vector3(0, 0, scale.z * 0.5f)};
  // Each edge runs along one axis, from the -1 to the +1 side, at one of four sign pairs of the other two.
  for (int along = 0; along < 3; ++along) {
    const Vector3& u = axes[(along + 1) % 3];
    const Vector3& w = axes[(along + 2) % 3];
    for (const float su : {-1.f, 1.f}) {
      for (const float sw : {-1.f, 1.f}) {
        const Vector3 middle = pos + su * u + sw * w;
        engine::DebugDraw::Line(middle - axes[along], middle + axes[along]);
      }
    }
  }
}

}  // namespace Korvel::Helpers
