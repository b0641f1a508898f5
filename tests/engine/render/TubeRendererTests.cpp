/*
 * Checks the geometry a tube builds along a chain of bones, with no drawing involved. Each test
 * fills the tube's bone list, sets radii or ring settings, then asks for the mesh or the tip
 * sphere and compares it with values worked out by hand. Bones join the chain in the order they
 * are added, and the last one carries the tip. Several tests change a bone or a setting between
 * two builds, so they also cover when a kept surface has to be made again.
 */
#include "engine/ComponentApi.h"
#include "engine/render/TubeRenderer.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace engine;
using testing_support::TestWorld;

namespace {

class TubeRendererTest : public testing::Test {
 protected:
  void SetUp() override {
    tw.EmptyScene();
    arm = &tw.scene().CreateObject("arm");
    tube = &arm->AddComponent<TubeRenderer>();
  }
  // Bones hang side by side under the arm instead of one under another, so moving or scaling one
  // leaves its neighbours where they are. The call order is the order along the tube.
  Transform& AddBone(Vector3 world) {
    auto& bone = tw.scene().CreateObject("bone", &arm->transform());
    bone.transform().SetPosition(world);
    tube->bones.push_back(&bone.transform());
    return bone.transform();
  }
  TestWorld tw;
  SceneObject* arm = nullptr;
  TubeRenderer* tube = nullptr;
};

// The blend runs over the whole chain by index, not from where the list ends: with five bones,
// index 2 gives 0.2 + 0.4 * 2/4 = 0.4 even though the list covers indices 0 and 1.
TEST_F(TubeRendererTest, RadiusComesFromTheListElseBlendsFromStartToEnd) {
  for (int i = 0; i < 5; ++i) AddBone({0, static_cast<float>(i), 0});
  tube->startRadius = 0.2f;
  tube->endRadius = 0.6f;
  tube->radii = {1.f, 2.f};
  const float expected[] = {1.f, 2.f, 0.4f, 0.5f, 0.6f};
  for (size_t i = 0; i < 5; ++i) EXPECT_FLOAT_EQ(tube->RadiusAt(i), expected[i]) << i;
}

TEST_F(TubeRendererTest, StraightChainGivesRingsAtTheRadiusAroundTheAxis) {
  tube->startRadius = 0.1f;
  tube->endRadius = 0.3f;
  for (float z : {0.f, 1.f, 2.f}) AddBone({0, 0, z});
  const Mesh mesh = tube->BuildWorldMesh();
  // Without this an empty mesh would pass, since the loops below would have nothing to check.
  ASSERT_FALSE(mesh.indices.empty());
  EXPECT_EQ(mesh.indices.size() % 3, 0u);
  for (size_t i = 0; i < mesh.positions.size(); ++i) {
    const Vector3 p = mesh.positions[i];
    ASSERT_GE(p.z, -1e-4f);
    ASSERT_LE(p.z, 2.f + 1e-4f);
    // The radius grows linearly from 0.1 at z = 0 to 0.3 at z = 2.
    EXPECT_NEAR(std::hypot(p.x, p.y), 0.1f + 0.1f * p.z, 1e-4f) << i;
    EXPECT_NEAR(glm::length(mesh.normals[i]), 1.f, 1e-4f);
    // Normals stay square to the axis even though the tube widens; they do not lean with the
    // slope.
    EXPECT_NEAR(mesh.normals[i].z, 0.f, 1e-4f);
  }
  // Winding as the generated primitives: cross(b - a, c - a) points into the solid.
  for (size_t t = 0; t < mesh.indices.size(); t += 3) {
    const Vector3 a = mesh.positions[mesh.indices[t]], b = mesh.positions[mesh.indices[t + 1]],
                  c = mesh.positions[mesh.indices[t + 2]];
    const Vector3 outward = mesh.normals[mesh.indices[t]];
    EXPECT_LT(glm::dot(glm::cross(b - a, c - a), outward), 0.f) << t;
  }
}

TEST_F(TubeRendererTest, FollowsTheBonesThroughEveryJoint) {
  tube->startRadius = tube->endRadius = 0.05f;
  tube->sides = 8;
  AddBone({0, 0, 0});
  AddBone({1, 0, 0});
  AddBone({1, 1, 0});
  const Mesh mesh = tube->BuildWorldMesh();
  // The closest vertex must lie one radius from the joint. A bend that cut the corner or pinched
  // the tube would bring vertices nearer or leave them farther off.
  for (Vector3 joint : {Vector3(0, 0, 0), Vector3(1, 0, 0), Vector3(1, 1, 0)}) {
    float nearest = 1e9f;
    for (const Vector3& p : mesh.positions) nearest = std::min(nearest, glm::distance(p, joint));
    EXPECT_NEAR(nearest, 0.05f, 1e-3f);
  }
}

// The surface is kept between frames while nothing changes; whatever changes shows in the next one.
TEST_F(TubeRendererTest, TheNextSurfaceFollowsAMovedBoneAChangedRadiusAndNewRings) {
  tube->startRadius = tube->endRadius = 0.05f;
  tube->sides = 8;
  AddBone({0, 0, 0});
  Transform& tip = AddBone({0, 0, 1});
  // Held by value, so it still describes the first pose when the vertex count is compared at the
  // end.
  const Mesh first = tube->BuildWorldMesh();
  EXPECT_EQ(tube->BuildWorldMesh().positions, first.positions) << "the same pose, the same surface";
  auto farthest = [&] {
    float z = -1e9f;
    for (const Vector3& p : tube->BuildWorldMesh().positions) z = std::max(z, p.z);
    return z;
  };
  tip.SetPosition({0, 0, 2});
  EXPECT_NEAR(farthest(), 2.f, 1e-4f);
  // The start stays at 0.05, so the widest point is the end ring at 0.2.
  tube->endRadius = 0.2f;
  float widest = 0.f;
  for (const Vector3& p : tube->BuildWorldMesh().positions) widest = std::max(widest, std::hypot(p.x, p.y));
  EXPECT_NEAR(widest, 0.2f, 1e-4f);
  tube->sides = 16;
  EXPECT_GT(tube->BuildWorldMesh().positions.size(), first.positions.size());
}

TEST_F(TubeRendererTest, AScaledBoneSwellsTheTubeAroundIt) {
  tube->startRadius = tube->endRadius = 0.1f;
  // One segment per bone keeps the rings at the bones themselves, where the helper below looks for
  // them.
  tube->segmentsPerBone = 1;
  AddBone({0, 0, 0});
  Transform& middle = AddBone({0, 0, 1});
  AddBone({0, 0, 2});
  // Only y is scaled, yet the ring grows in both directions across the axis: 0.1 * 3 = 0.3. The
  // outer bones keep their 0.1.
  middle.SetLocalScale({1, 3, 1});
  // The ring at each bone: the widest point of the surface within a hair of its depth.
  auto ringRadius = [&](float z) {
    float widest = 0.f;
    for (const Vector3& p : tube->BuildWorldMesh().positions)
      if (std::fabs(p.z - z) < 1e-3f) widest = std::max(widest, std::hypot(p.x, p.y));
    return widest;
  };
  EXPECT_NEAR(ringRadius(0.f), 0.1f, 1e-4f);
  EXPECT_NEAR(ringRadius(1.f), 0.3f, 1e-4f);
  EXPECT_NEAR(ringRadius(2.f), 0.1f, 1e-4f);
}

TEST_F(TubeRendererTest, TooFewOrDestroyedBonesBuildNoTube) {
  EXPECT_TRUE(tube->BuildWorldMesh().positions.empty());
  EXPECT_FALSE(tube->TipSphere().has_value());
  AddBone({0, 0, 0});
  Transform& second = AddBone({0, 1, 0});
  EXPECT_FALSE(tube->BuildWorldMesh().positions.empty());
  // The test leaves the bone list alone, so the tube itself has to notice that an entry is gone.
  // One living bone is too few for a surface but enough for a tip sphere, which moves back to that
  // bone.
  DestroyImmediate(second.gameObject());
  EXPECT_TRUE(tube->BuildWorldMesh().positions.empty());
  ASSERT_TRUE(tube->TipSphere().has_value());
  EXPECT_EQ(tube->TipSphere()->center, Vector3(0, 0, 0));
}

TEST_F(TubeRendererTest, TipSphereSwellsWithTheLastBoneScale) {
  tube->startRadius = 0.1f;
  tube->endRadius = 0.2f;
  AddBone({0, 0, 0});
  Transform& fist = AddBone({0, 0, 3});
  ASSERT_TRUE(tube->TipSphere().has_value());
  EXPECT_FLOAT_EQ(tube->TipSphere()->radius, 0.2f);
  EXPECT_EQ(tube->TipSphere()->center, Vector3(0, 0, 3));
  fist.SetLocalScale({1, 2.5f, 1});
  EXPECT_FLOAT_EQ(tube->TipSphere()->radius, 0.5f);
  // A tip radius of its own replaces the end radius, and the bone's scale still applies: 0.3 * 2.5
  // = 0.75, where the end radius gave 0.2 * 2.5 = 0.5.
  tube->tipRadius = 0.3f;
  EXPECT_FLOAT_EQ(tube->TipSphere()->radius, 0.75f);
}

}  // namespace
