/*
 * Generates each kind of mesh and checks the properties that drawing relies on: matching array
 * lengths, valid indices, the requested size, unit normals and the same winding throughout. A
 * further test checks that closed shapes face outward, and the last that a renderer's mesh follows
 * changes to its kind and size.
 */
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"

#include "support/TestWorld.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

const char* Name(MeshKind k) {
  switch (k) {
    case MeshKind::Box: return "Box";
    case MeshKind::Sphere: return "Sphere";
    case MeshKind::Cylinder: return "Cylinder";
    case MeshKind::Capsule: return "Capsule";
    case MeshKind::Plane: return "Plane";
    case MeshKind::Quad: return "Quad";
  }
  // Reached only for a value outside the enumerators, since each case above returns.
  return "?";
}

TEST(Mesh, EveryKindFillsItsSizeWithUnitNormalsAndOneWinding) {
  struct Case {
    MeshKind kind;
    Vector3 size;
    // Differs from size where a shape ignores part of it: a plane has no height, so 9 becomes 0,
    // and a quad has no depth.
    Vector3 extent;  // expected full extents
  };
  const Case cases[] = {
      {MeshKind::Box, {2, 3, 4}, {2, 3, 4}},
      {MeshKind::Sphere, {1, 2, 3}, {1, 2, 3}},
      {MeshKind::Cylinder, {1, 2, 0.5f}, {1, 2, 0.5f}},
      {MeshKind::Capsule, {1, 3, 1}, {1, 3, 1}},
      {MeshKind::Capsule, {2, 1, 2}, {2, 2, 2}},  // too short for its radius: a sphere
      {MeshKind::Plane, {5, 9, 7}, {5, 0, 7}},
      {MeshKind::Quad, {2, 3, 9}, {2, 3, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Name(c.kind));
    const Mesh m = Mesh::Generate(c.kind, c.size);
    ASSERT_FALSE(m.indices.empty());
    ASSERT_EQ(m.indices.size() % 3, 0u);
    ASSERT_EQ(m.normals.size(), m.positions.size());
    ASSERT_EQ(m.uvs.size(), m.positions.size());
    // Starts far outside any tested size and the wrong way round, so the first position replaces
    // both bounds.
    Vector3 lo(1e9f), hi(-1e9f);
    for (const Vector3& p : m.positions) {
      lo = glm::min(lo, p);
      hi = glm::max(hi, p);
    }
    for (int axis = 0; axis < 3; ++axis) {
      // Bounds of minus and plus half the extent also show that the mesh is centred on its origin.
      EXPECT_NEAR(lo[axis], -c.extent[axis] / 2, 1e-4f) << axis;
      EXPECT_NEAR(hi[axis], c.extent[axis] / 2, 1e-4f) << axis;
    }
    for (const Vector3& n : m.normals) EXPECT_NEAR(glm::length(n), 1.f, 1e-4f);
    for (size_t i = 0; i < m.indices.size(); i += 3) {
      ASSERT_LT(m.indices[i], m.positions.size());
      ASSERT_LT(m.indices[i + 1], m.positions.size());
      ASSERT_LT(m.indices[i + 2], m.positions.size());
      const Vector3 a = m.positions[m.indices[i]], b = m.positions[m.indices[i + 1]], cc = m.positions[m.indices[i + 2]];
      const Vector3 n = m.normals[m.indices[i]] + m.normals[m.indices[i + 1]] + m.normals[m.indices[i + 2]];
      // The cross product of the two edges must point against the summed vertex normals. A
      // triangle with the opposite winding gives a positive value, and one without area gives 0,
      // so both fail.
      EXPECT_LT(glm::dot(glm::cross(b - a, cc - a), n), 0.f) << "triangle " << i / 3;
    }
  }
}

TEST(Mesh, ClosedShapesHaveOutwardNormals) {
  for (MeshKind kind : {MeshKind::Box, MeshKind::Sphere, MeshKind::Cylinder, MeshKind::Capsule}) {
    SCOPED_TRACE(Name(kind));
    const Mesh m = Mesh::Generate(kind, {1, 2, 1});
    for (size_t i = 0; i < m.positions.size(); ++i) {
      // A vertex at the centre has no outward direction to compare with. For the others, the
      // shapes being convex around the origin makes the position itself a measure of outward.
      if (glm::length(m.positions[i]) > 1e-4f) {
        EXPECT_GT(glm::dot(m.positions[i], m.normals[i]), 0.f) << i;
      }
    }
  }
}

TEST(MeshRenderer, RebuildsItsMeshWhenTheShapeChanges) {
  testing_support::TestWorld tw;
  tw.EmptyScene();
  auto& r = tw.scene().CreateObject("r").AddComponent<MeshRenderer>();
  // Six faces with four corners each make 24: corners are not shared between faces, so each face
  // can have its own flat normal.
  EXPECT_EQ(r.GetMesh().positions.size(), 24u) << "a box: four corners per face";
  r.mesh = MeshKind::Quad;
  EXPECT_EQ(r.GetMesh().positions.size(), 4u);
  r.size = {4, 2, 1};
  // Half of the width of 4, on the left side. The kind did not change this time, so the new size
  // alone has to cause the rebuild.
  EXPECT_NEAR(r.GetMesh().positions[0].x, -2.f, 1e-6f);
}

}  // namespace
