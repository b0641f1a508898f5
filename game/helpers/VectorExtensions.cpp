/*
 * Does plain arithmetic on vectors passed by value, so the caller's vector stays as it was and the
 * result is the return value. Distances are compared or returned squared, which saves the square
 * root. GetRandomBetween alone has a side effect, advancing the engine's random sequence.
 */
#include "game/helpers/VectorExtensions.h"

#include "engine/core/Random.h"

namespace Korvel::Helpers {

using engine::Vector2;
using engine::Vector3;

Vector3 VectorExtensions::SetX(Vector3 v, float x) { return {x, v.y, v.z}; }
Vector3 VectorExtensions::SetY(Vector3 v, float y) { return {v.x, y, v.z}; }
Vector3 VectorExtensions::SetZ(Vector3 v, float z) { return {v.x, v.y, z}; }
Vector2 VectorExtensions::SetX(Vector2 v, float x) { return {x, v.y}; }
Vector2 VectorExtensions::SetY(Vector2 v, float y) { return {v.x, y}; }

Vector3 VectorExtensions::Vector3XZ(Vector2 vector) { return {vector.x, 0.f, vector.y}; }

// A negative half size on any axis makes the test false for every ordinary number.
bool VectorExtensions::IsInBoundArea(Vector3 localPos, Vector3 halfSize) {
  for (int i = 0; i < 3; ++i) {
    if (localPos[i] < -halfSize[i] || localPos[i] > halfSize[i]) return false;
  }
  return true;
}

bool VectorExtensions::IsBigger(Vector3 self, Vector3 origin, Vector3 comparedTo) {
  const Vector3 a = self - origin;
  const Vector3 b = comparedTo - origin;
  return glm::dot(a, a) > glm::dot(b, b);
}

Vector2 VectorExtensions::Difference2D(Vector3 p1, Vector3 p2) { return {p1.x - p2.x, p1.z - p2.z}; }

// Height is ignored: (3, 9, 4) against the origin gives 9 + 16 = 25.
float VectorExtensions::Distance2D(Vector3 v1, Vector3 v2) {
  const float dx = v1.x - v2.x;
  const float dz = v1.z - v2.z;
  return dx * dx + dz * dz;
}

Vector3 VectorExtensions::GetRandomBetween(Vector3 v1, Vector3 v2) {
  // Separate statements: the draw order must not depend on the compiler's argument evaluation order.
  const float r1 = engine::Random::value();
  const float r2 = engine::Random::value();
  const float r3 = engine::Random::value();
  // Each axis blends on its own, and v1 need not be the smaller corner: from 6 to 2, a draw of
  // 0.25 gives 5.
  return {v1.x + (v2.x - v1.x) * r1, v1.y + (v2.y - v1.y) * r2, v1.z + (v2.z - v1.z) * r3};
}

}  // namespace Korvel::Helpers
