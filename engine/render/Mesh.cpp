#include "engine/render/Mesh.h"

#include <cmath>

namespace engine {

namespace {

constexpr int kSegments = 24;  // around the y axis
constexpr int kRings = 12;     // pole to pole of a sphere (half of it per capsule cap)

uint32_t AddVertex(Mesh& m, const Vector3& p, const Vector3& n, const Vector2& uv) {
  m.positions.push_back(p);
  m.normals.push_back(glm::normalize(n));
  m.uvs.push_back(uv);
  return static_cast<uint32_t>(m.positions.size() - 1);
}

// Adds triangle a, b, c in the winding of the file header, whatever order the caller wrote it in:
// easier to trust than hand-ordered indices for every shape. Degenerate triangles (at poles) are dropped.
void AddTriangle(Mesh& m, uint32_t a, uint32_t b, uint32_t c) {
  const Vector3 cross = glm::cross(m.positions[b] - m.positions[a], m.positions[c] - m.positions[a]);
  if (glm::dot(cross, cross) < 1e-14f) return;
  const Vector3 normal = m.normals[a] + m.normals[b] + m.normals[c];
  if (glm::dot(cross, normal) > 0) std::swap(b, c);
  m.indices.insert(m.indices.end(), {a, b, c});
}

void AddQuad(Mesh& m, uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
  AddTriangle(m, a, b, c);
  AddTriangle(m, a, c, d);
}

// One flat face: centre, two half-edge vectors and the outward normal.
void AddFace(Mesh& m, const Vector3& centre, const Vector3& u, const Vector3& v, const Vector3& normal) {
  const uint32_t a = AddVertex(m, centre - u - v, normal, {0, 0});
  const uint32_t b = AddVertex(m, centre + u - v, normal, {1, 0});
  const uint32_t c = AddVertex(m, centre + u + v, normal, {1, 1});
  const uint32_t d = AddVertex(m, centre - u + v, normal, {0, 1});
  AddQuad(m, a, b, c, d);
}

struct ProfilePoint {
  float radius;  // distance from the y axis (before the x/z scale)
  float y;
  Vector2 normal;  // (outward horizontal part, vertical part) of the unit-radius shape
  float v;         // texture coordinate along the profile
};

// Turns a profile around the y axis. x and z are stretched by the half sizes; normals follow the stretch.
void Revolve(Mesh& m, const std::vector<ProfilePoint>& profile, float halfX, float halfZ) {
  const uint32_t first = static_cast<uint32_t>(m.positions.size());
  const int columns = kSegments + 1;  // a seam column of its own, so the uvs wrap cleanly
  for (const ProfilePoint& p : profile) {
    for (int s = 0; s <= kSegments; ++s) {
      const float u = static_cast<float>(s) / kSegments;
      const float phi = u * 2.f * Mathf::PI;
      const float cx = std::cos(phi), sz = std::sin(phi);
      const Vector3 position(cx * p.radius * halfX, p.y, sz * p.radius * halfZ);
      // The gradient of the stretched surface: divide the horizontal normal by the stretch.
      Vector3 normal(cx * p.normal.x / std::max(halfX, 1e-6f), p.normal.y, sz * p.normal.x / std::max(halfZ, 1e-6f));
      if (glm::dot(normal, normal) < 1e-12f) normal = Vector3(0, p.normal.y >= 0 ? 1.f : -1.f, 0);
      AddVertex(m, position, normal, {u, p.v});
    }
  }
  for (size_t r = 0; r + 1 < profile.size(); ++r)
    for (int s = 0; s < kSegments; ++s) {
      const uint32_t a = first + static_cast<uint32_t>(r * columns + s);
      const uint32_t b = a + 1;
      const uint32_t c = a + 1 + columns;
      const uint32_t d = a + columns;
      AddQuad(m, a, b, c, d);
    }
}

// A flat disc at height y facing up (+1) or down (-1).
void AddCap(Mesh& m, float y, float facing, float halfX, float halfZ) {
  const Vector3 normal(0, facing, 0);
  const uint32_t centre = AddVertex(m, {0, y, 0}, normal, {0.5f, 0.5f});
  const uint32_t first = static_cast<uint32_t>(m.positions.size());
  for (int s = 0; s <= kSegments; ++s) {
    const float phi = static_cast<float>(s) / kSegments * 2.f * Mathf::PI;
    const float cx = std::cos(phi), sz = std::sin(phi);
    AddVertex(m, {cx * halfX, y, sz * halfZ}, normal, {0.5f + 0.5f * cx, 0.5f + 0.5f * sz});
  }
  for (int s = 0; s < kSegments; ++s) AddTriangle(m, centre, first + s, first + s + 1);
}

// Rings of a half sphere of radius 1 from `fromDeg` to `toDeg` latitude, lifted by yShift (in radius units).
void AppendSphereRings(std::vector<ProfilePoint>& profile, float fromDeg, float toDeg, int rings, float radiusY,
                       float yShift, float vFrom, float vTo) {
  for (int i = 0; i <= rings; ++i) {
    const float t = static_cast<float>(i) / rings;
    const float lat = (fromDeg + (toDeg - fromDeg) * t) * Mathf::Deg2Rad;
    const float c = std::cos(lat), s = std::sin(lat);
    // The vertical normal part is divided by the vertical stretch, as Revolve does with the horizontal one.
    profile.push_back({c, s * radiusY + yShift, {c, s / std::max(radiusY, 1e-6f)}, vFrom + (vTo - vFrom) * t});
  }
}

}  // namespace

Mesh Mesh::Generate(MeshKind kind, const Vector3& size) {
  Mesh m;
  const Vector3 h = size * 0.5f;
  switch (kind) {
    case MeshKind::Box:
      AddFace(m, {h.x, 0, 0}, {0, 0, h.z}, {0, h.y, 0}, {1, 0, 0});
      AddFace(m, {-h.x, 0, 0}, {0, 0, -h.z}, {0, h.y, 0}, {-1, 0, 0});
      AddFace(m, {0, h.y, 0}, {h.x, 0, 0}, {0, 0, h.z}, {0, 1, 0});
      AddFace(m, {0, -h.y, 0}, {h.x, 0, 0}, {0, 0, -h.z}, {0, -1, 0});
      AddFace(m, {0, 0, h.z}, {-h.x, 0, 0}, {0, h.y, 0}, {0, 0, 1});
      AddFace(m, {0, 0, -h.z}, {h.x, 0, 0}, {0, h.y, 0}, {0, 0, -1});
      break;
    case MeshKind::Sphere: {
      std::vector<ProfilePoint> profile;
      AppendSphereRings(profile, -90, 90, kRings, h.y, 0, 0, 1);
      Revolve(m, profile, h.x, h.z);
      break;
    }
    case MeshKind::Cylinder: {
      const std::vector<ProfilePoint> profile = {{1, -h.y, {1, 0}, 0}, {1, h.y, {1, 0}, 1}};
      Revolve(m, profile, h.x, h.z);
      AddCap(m, h.y, 1, h.x, h.z);
      AddCap(m, -h.y, -1, h.x, h.z);
      break;
    }
    case MeshKind::Capsule: {
      const float radius = h.x;
      const float straight = std::max(0.f, h.y - radius);  // half the length of the straight middle
      std::vector<ProfilePoint> profile;
      AppendSphereRings(profile, -90, 0, kRings / 2, radius, -straight, 0, 0.5f);
      AppendSphereRings(profile, 0, 90, kRings / 2, radius, straight, 0.5f, 1);
      Revolve(m, profile, radius, radius);
      break;
    }
    case MeshKind::Plane:
      AddFace(m, {0, 0, 0}, {h.x, 0, 0}, {0, 0, h.z}, {0, 1, 0});
      break;
    case MeshKind::Quad:
      AddFace(m, {0, 0, 0}, {h.x, 0, 0}, {0, h.y, 0}, {0, 0, -1});
      break;
  }
  return m;
}

}  // namespace engine
