#include "engine/render/TubeRenderer.h"

#include "engine/core/Transform.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace engine {

namespace {

// Catmull-Rom through p1..p2 with neighbours p0, p3: passes through every bone, so the tube never cuts a
// corner away from a joint the animation placed.
Vector3 CatmullRom(const Vector3& p0, const Vector3& p1, const Vector3& p2, const Vector3& p3, float t) {
  const float t2 = t * t, t3 = t2 * t;
  return 0.5f * ((2.f * p1) + (-p0 + p2) * t + (2.f * p0 - 5.f * p1 + 4.f * p2 - p3) * t2 +
                 (-p0 + 3.f * p1 - 3.f * p2 + p3) * t3);
}

// A bone's size in the world: its largest world scale component, so a bone scaled up swells the tube there.
float WorldSize(const Transform& t) {
  const Vector3 scale = glm::abs(t.lossyScale());
  return std::max({scale.x, scale.y, scale.z});
}

// Any unit vector perpendicular to `axis`.
Vector3 Perpendicular(const Vector3& axis) {
  const Vector3 other = std::fabs(axis.y) < 0.9f ? Vector3(0, 1, 0) : Vector3(1, 0, 0);
  return glm::normalize(glm::cross(axis, other));
}

}  // namespace

float TubeRenderer::RadiusAt(size_t index) const {
  if (index < radii.size()) return radii[index];
  const size_t n = bones.size();
  if (n <= 1) return startRadius;
  const float t = static_cast<float>(index) / static_cast<float>(n - 1);
  return Mathf::LerpUnclamped(startRadius, endRadius, Mathf::Clamp01(t));
}

Mesh TubeRenderer::BuildWorldMesh() const {
  std::vector<Joint> chain;
  for (size_t i = 0; i < bones.size(); ++i)
    if (Transform* t = bones[i].get()) {
      const Vector3 p = t->position();
      // Two bones in the same place give no direction to build a ring around.
      if (!chain.empty() && glm::distance(chain.back().position, p) < 1e-5f) continue;
      chain.push_back({p, RadiusAt(i) * WorldSize(*t)});
    }
  Mesh mesh;
  if (chain.size() < 2) return mesh;

  const int ringSides = std::max(3, sides);
  const int steps = std::max(1, segmentsPerBone);
  if (chain == last_.chain && ringSides == last_.sides && steps == last_.steps) return last_.mesh;
  std::vector<Vector3> centres;
  std::vector<float> ringRadii;
  const size_t ringCount = (chain.size() - 1) * static_cast<size_t>(steps) + 1;
  centres.reserve(ringCount);
  ringRadii.reserve(ringCount);
  for (size_t i = 0; i + 1 < chain.size(); ++i) {
    const Vector3& p1 = chain[i].position;
    const Vector3& p2 = chain[i + 1].position;
    // Mirror the end points so the path leaves the first bone and reaches the last one straight.
    const Vector3 p0 = i > 0 ? chain[i - 1].position : 2.f * p1 - p2;
    const Vector3 p3 = i + 2 < chain.size() ? chain[i + 2].position : 2.f * p2 - p1;
    for (int s = 0; s < steps; ++s) {
      const float t = static_cast<float>(s) / static_cast<float>(steps);
      centres.push_back(CatmullRom(p0, p1, p2, p3, t));
      ringRadii.push_back(Mathf::LerpUnclamped(chain[i].radius, chain[i + 1].radius, t));
    }
  }
  centres.push_back(chain.back().position);
  ringRadii.push_back(chain.back().radius);

  // Rings are oriented by parallel transport, so a bending arm does not twist its surface. The tube is
  // rebuilt for every drawn frame: the ring's directions come from one table.
  const size_t rings = centres.size();
  std::vector<Vector2> around(static_cast<size_t>(ringSides) + 1);
  for (int s = 0; s <= ringSides; ++s) {
    const float angle = 2.f * Mathf::PI * static_cast<float>(s) / static_cast<float>(ringSides);
    around[static_cast<size_t>(s)] = {std::cos(angle), std::sin(angle)};
  }
  const size_t vertexCount = rings * around.size();
  mesh.positions.reserve(vertexCount);
  mesh.normals.reserve(vertexCount);
  mesh.uvs.reserve(vertexCount);
  mesh.indices.reserve((rings - 1) * static_cast<size_t>(ringSides) * 6);
  Vector3 tangent = glm::normalize(centres[1] - centres[0]);
  Vector3 normal = Perpendicular(tangent);
  for (size_t r = 0; r < rings; ++r) {
    const Vector3 ahead = r + 1 < rings ? centres[r + 1] - centres[r] : centres[r] - centres[r - 1];
    const float aheadLength = glm::length(ahead);
    if (aheadLength > 1e-6f) {
      const Vector3 next = ahead / aheadLength;
      normal = normal - next * glm::dot(normal, next);
      const float len = glm::length(normal);
      normal = len > 1e-6f ? normal / len : Perpendicular(next);
      tangent = next;
    }
    const Vector3 binormal = glm::cross(tangent, normal);
    const float v = static_cast<float>(r) / static_cast<float>(rings - 1);
    for (int s = 0; s <= ringSides; ++s) {
      const Vector2 dir = around[static_cast<size_t>(s)];
      const Vector3 n = normal * dir.x + binormal * dir.y;
      mesh.positions.push_back(centres[r] + n * ringRadii[r]);
      mesh.normals.push_back(n);
      mesh.uvs.push_back({static_cast<float>(s) / static_cast<float>(ringSides), v});
    }
  }
  const uint32_t stride = static_cast<uint32_t>(ringSides + 1);
  for (uint32_t r = 0; r + 1 < rings; ++r)
    for (uint32_t s = 0; s < static_cast<uint32_t>(ringSides); ++s) {
      const uint32_t a = r * stride + s, b = a + 1, c = a + stride + 1, d = a + stride;
      for (auto [i0, i1, i2] : {std::array<uint32_t, 3>{a, b, c}, std::array<uint32_t, 3>{a, c, d}}) {
        // Same winding as the generated primitives: cross(b - a, c - a) points into the solid.
        const Vector3 cross = glm::cross(mesh.positions[i1] - mesh.positions[i0],
                                         mesh.positions[i2] - mesh.positions[i0]);
        if (glm::dot(cross, cross) < 1e-14f) continue;
        const Vector3 outward = mesh.normals[i0] + mesh.normals[i1] + mesh.normals[i2];
        if (glm::dot(cross, outward) > 0) std::swap(i1, i2);
        mesh.indices.insert(mesh.indices.end(), {i0, i1, i2});
      }
    }
  last_ = {std::move(chain), ringSides, steps, mesh};
  return mesh;
}

std::optional<TubeRenderer::Sphere> TubeRenderer::TipSphere() const {
  for (size_t i = bones.size(); i-- > 0;)
    if (Transform* t = bones[i].get()) {
      const float base = tipRadius > 0.f ? tipRadius : RadiusAt(i);
      return Sphere{t->position(), base * WorldSize(*t)};
    }
  return std::nullopt;
}

}  // namespace engine
