#include "engine/math/Math.h"

namespace engine {

Quaternion Euler(const Vector3& degrees) {
  const Quaternion qx = AngleAxis(degrees.x, {1, 0, 0});
  const Quaternion qy = AngleAxis(degrees.y, {0, 1, 0});
  const Quaternion qz = AngleAxis(degrees.z, {0, 0, 1});
  return qy * qx * qz;
}

static float Wrap360(float degrees) {
  float r = std::fmod(degrees, 360.f);
  if (r < 0) r += 360.f;
  if (r >= 360.f) r -= 360.f;
  return r;
}

Vector3 ToEuler(const Quaternion& qIn) {
  // R = Ry * Rx * Rz, so R[1][2] = -sin x, R[0][2] / R[2][2] = tan y, R[1][0] / R[1][1] = tan z.
  // glm indexes m[column][row].
  const glm::mat3 m = glm::mat3_cast(glm::normalize(qIn));
  const float sx = -m[2][1];
  float x, y, z;
  if (std::fabs(sx) < 0.9999f) {
    x = std::asin(Mathf::Clamp(sx, -1.f, 1.f));
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    // Gimbal lock: fold z into y.
    x = sx > 0 ? Mathf::PI / 2 : -Mathf::PI / 2;
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0;
  }
  return {Wrap360(x * Mathf::Rad2Deg), Wrap360(y * Mathf::Rad2Deg), Wrap360(z * Mathf::Rad2Deg)};
}

Quaternion LookRotation(const Vector3& forwardIn, const Vector3& upIn) {
  if (glm::dot(forwardIn, forwardIn) < 1e-12f) return Identity();
  const Vector3 f = glm::normalize(forwardIn);
  Vector3 r = glm::cross(upIn, f);
  if (glm::dot(r, r) < 1e-12f) {
    // Up is parallel to forward: pick any perpendicular right.
    r = glm::cross(std::fabs(f.y) < 0.99f ? Vector3(0, 1, 0) : Vector3(1, 0, 0), f);
  }
  r = glm::normalize(r);
  const Vector3 u = glm::cross(f, r);
  glm::mat3 m(r, u, f);  // columns: right, up, forward
  return glm::normalize(glm::quat_cast(m));
}

Quaternion Lerp(const Quaternion& a, const Quaternion& bIn, float t) {
  t = Mathf::Clamp01(t);
  Quaternion b = bIn;
  if (glm::dot(a, b) < 0) b = -b;
  Quaternion r(a.w + (b.w - a.w) * t, a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t);
  return glm::normalize(r);
}

Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t) {
  return glm::slerp(a, b, Mathf::Clamp01(t));
}

}  // namespace engine
