/*
 * Checks the camera's conversions between world, viewport and screen space against positions
 * worked out from its transform, then against each other and against the projection matrix.
 * Viewport and screen points carry the depth along the camera's forward axis in z, and tests feed
 * that depth back in to return to the world. Most tests repeat over a few poses, adding a new
 * camera to the same scene for each. The last test covers how the main camera is chosen by tag,
 * state and creation order.
 */
#include "engine/render/Camera.h"

#include "support/TestWorld.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace engine;
using testing_support::TestWorld;

namespace {

constexpr float kEps = 1e-4f;

// Compares each axis on its own, so a failure names the component that is off.
void ExpectNear(const Vector3& actual, const Vector3& expected, float eps = kEps) {
  EXPECT_NEAR(actual.x, expected.x, eps);
  EXPECT_NEAR(actual.y, expected.y, eps);
  EXPECT_NEAR(actual.z, expected.z, eps);
}

struct Pose {
  Vector3 position;
  Vector3 euler;
};

// The last pose turns about all three axes at once, which shows up a wrong rotation order that
// single-axis poses would let through.
const Pose kPoses[] = {
    {{0, 0, 0}, {0, 0, 0}},
    {{0, 10, -8}, {35, 0, 0}},
    {{3, -2, 5}, {0, 90, 0}},
    {{-4, 7, 1}, {20, -130, 15}},
};

// Each call adds another object, and its place in the creation order matters to the test of the
// main camera. The scene owns the camera that is returned.
Camera& MakeCamera(TestWorld& tw, const Pose& pose, const std::string& tag = "Untagged") {
  auto& o = tw.scene().CreateObject("cam");
  o.SetTag(tag);
  o.transform().SetPosition(pose.position);
  o.transform().SetEulerAngles(pose.euler);
  return o.AddComponent<Camera>();
}

TEST(Camera, CentreOfTheScreenLooksAlongTheCameraForward) {
  TestWorld tw;
  tw.EmptyScene();
  for (const Pose& pose : kPoses) {
    Camera& cam = MakeCamera(tw, pose);
    const Vector3 forward = cam.transform().forward();
    // Half of 1080 by 1920. The test does not set a screen size, so it relies on the world
    // starting with that one.
    const Ray ray = cam.ScreenPointToRay({540, 960, 0});
    ExpectNear(ray.origin, pose.position);
    ExpectNear(ray.direction, forward);
    ExpectNear(cam.ViewportToWorldPoint({0.5f, 0.5f, 7}), pose.position + forward * 7.f);
    ExpectNear(cam.WorldToViewportPoint(pose.position + forward * 7.f), {0.5f, 0.5f, 7});
  }
}

TEST(Camera, ViewportCornersLieOnTheEdgesOfTheFieldOfView) {
  TestWorld tw;
  tw.EmptyScene();
  tw.world().screenWidth = 1080;
  tw.world().screenHeight = 1920;
  const float aspect = 1080.f / 1920.f;
  const float tanHalf = std::tan(30.f * Mathf::Deg2Rad);  // the default 60 degree vertical field
  struct Corner {
    Vector2 viewport;
    Vector2 sign;
  };
  // The sign is the viewport coordinate moved from 0..1 to -1..1, so viewport (1, 0) is right and
  // down.
  const Corner corners[] = {{{0, 0}, {-1, -1}}, {{1, 0}, {1, -1}}, {{0, 1}, {-1, 1}}, {{1, 1}, {1, 1}}};
  for (const Pose& pose : kPoses) {
    Camera& cam = MakeCamera(tw, pose);
    const Transform& t = cam.transform();
    for (const Corner& c : corners) {
      const float depth = 4.f;
      // At depth 4 half the height of the view is 4 * tan(30°), about 2.31, and half the width is
      // that times 0.5625, about 1.30.
      const Vector3 expected = t.position() + t.right() * (c.sign.x * depth * tanHalf * aspect) +
                               t.up() * (c.sign.y * depth * tanHalf) + t.forward() * depth;
      ExpectNear(cam.ViewportToWorldPoint({c.viewport.x, c.viewport.y, depth}), expected);
      ExpectNear(cam.WorldToViewportPoint(expected), {c.viewport.x, c.viewport.y, depth});
      // Pixels are up to 1920 times larger than viewport units, and the rounding error grows with
      // them, hence the wider tolerance.
      ExpectNear(cam.WorldToScreenPoint(expected), {c.viewport.x * 1080, c.viewport.y * 1920, depth}, 1e-2f);
    }
  }
}

TEST(Camera, ConversionsRoundTrip) {
  TestWorld tw;
  tw.EmptyScene();
  tw.world().screenWidth = 800;
  tw.world().screenHeight = 600;
  // Given in the camera's own space, where z is the depth; all are positive, so every point lies
  // in front of the camera.
  const Vector3 worldPoints[] = {{0, 0, 10}, {2, -3, 6}, {-5, 4, 20}, {1, 1, 1}};
  for (bool ortho : {false, true}) {
    for (const Pose& pose : kPoses) {
      Camera& cam = MakeCamera(tw, pose);
      cam.orthographic = ortho;
      cam.orthographicSize = 3;
      for (const Vector3& local : worldPoints) {
        // In front of the camera.
        const Vector3 world = Vector3(cam.transform().localToWorldMatrix() * Vector4(local, 1));
        const Vector3 vp = cam.WorldToViewportPoint(world);
        EXPECT_NEAR(vp.z, local.z, kEps) << "z is the depth along the forward axis";
        ExpectNear(cam.ViewportToWorldPoint(vp), world, 1e-3f);
        const Vector3 sp = cam.WorldToScreenPoint(world);
        ExpectNear(cam.ScreenToWorldPoint(sp), world, 1e-3f);
        ExpectNear(cam.ScreenToViewportPoint(sp), vp, kEps);
        ExpectNear(cam.ViewportToScreenPoint(vp), sp, 1e-2f);
        // The ray through the point's screen position passes through the point.
        const Ray ray = cam.ScreenPointToRay(sp);
        // The dot product is the distance along the ray only because the direction has unit
        // length.
        const float along = glm::dot(world - ray.origin, ray.direction);
        ExpectNear(ray.GetPoint(along), world, 1e-3f);
      }
    }
  }
}

TEST(Camera, OrthographicViewHasParallelRaysAndAFixedHeight) {
  TestWorld tw;
  tw.EmptyScene();
  tw.world().screenWidth = 1000;
  tw.world().screenHeight = 500;
  Camera& cam = MakeCamera(tw, {{1, 2, 3}, {0, 0, 0}});
  cam.orthographic = true;
  cam.orthographicSize = 4;
  for (float depth : {1.f, 10.f, 50.f}) {
    // orthographicSize is half the height, so 4 up and, at an aspect of 1000 / 500 = 2, 8
    // sideways. These do not change with the depth.
    ExpectNear(cam.ViewportToWorldPoint({1, 1, depth}), {1 + 8, 2 + 4, 3 + depth});
    ExpectNear(cam.ViewportToWorldPoint({0, 0, depth}), {1 - 8, 2 - 4, 3 + depth});
  }
  const Ray corner = cam.ViewportPointToRay({0, 1, 0});
  ExpectNear(corner.direction, {0, 0, 1});
  // With a depth of 0 the ray starts on the camera's own plane, moved to the corner, since
  // parallel rays cannot share one origin.
  ExpectNear(corner.origin, {1 - 8, 2 + 4, 3});
}

TEST(Camera, ProjectionMatrixAgreesWithTheViewportConversion) {
  TestWorld tw;
  tw.EmptyScene();
  for (bool ortho : {false, true}) {
    Camera& cam = MakeCamera(tw, kPoses[3]);
    cam.orthographic = ortho;
    cam.nearClipPlane = 0.5f;
    cam.farClipPlane = 100.f;
    const Matrix4 vp = cam.viewProjectionMatrix();
    struct Case {
      Vector3 viewport;
      float ndcZ;
    };
    // Depth 0.5 is the near plane and must land on -1, depth 100 is the far plane and must land on
    // 1: the matrix uses the -1..1 depth range of OpenGL.
    for (const Case& c : {Case{{0.5f, 0.5f, 0.5f}, -1.f}, Case{{0.2f, 0.9f, 100.f}, 1.f},
                          Case{{1.f, 0.f, 0.5f}, -1.f}}) {
      const Vector3 world = cam.ViewportToWorldPoint(c.viewport);
      const Vector4 clip = vp * Vector4(world, 1.f);
      // The perspective matrix leaves the depth in w, so the division is needed before comparing;
      // in the orthographic case w is 1 and it changes nothing.
      const Vector3 ndc = Vector3(clip) / clip.w;
      EXPECT_NEAR(ndc.x, c.viewport.x * 2 - 1, 1e-3f);
      EXPECT_NEAR(ndc.y, c.viewport.y * 2 - 1, 1e-3f);
      EXPECT_NEAR(ndc.z, c.ndcZ, 1e-3f);
    }
  }
}

TEST(Camera, PointOnTheCameraPlaneStaysFinite) {
  TestWorld tw;
  tw.EmptyScene();
  Camera& cam = MakeCamera(tw, kPoses[0]);
  // The camera sits at the origin looking along z, so this point has depth 0, and a plain
  // perspective division would give an infinite x.
  const Vector3 vp = cam.WorldToViewportPoint({1, 0, 0});
  EXPECT_TRUE(std::isfinite(vp.x));
  EXPECT_TRUE(std::isfinite(vp.y));
  EXPECT_EQ(vp.z, 0.f);
}

TEST(Camera, MainIsTheFirstEnabledCameraOnAnActiveObjectTaggedMainCamera) {
  TestWorld tw;
  tw.EmptyScene();
  EXPECT_EQ(Camera::main(), nullptr);
  MakeCamera(tw, kPoses[0]);  // untagged
  EXPECT_EQ(Camera::main(), nullptr);

  Camera& inactive = MakeCamera(tw, kPoses[0], "MainCamera");
  inactive.gameObject().SetActive(false);
  Camera& disabled = MakeCamera(tw, kPoses[0], "MainCamera");
  disabled.SetEnabled(false);
  auto& tagged = tw.scene().CreateObject("tagged without camera");
  // Carries the tag but no camera, and was created before the live one, so the search has to pass
  // over it.
  tagged.SetTag("MainCamera");
  Camera& live = MakeCamera(tw, kPoses[1], "MainCamera");
  Camera& later = MakeCamera(tw, kPoses[2], "MainCamera");
  EXPECT_EQ(Camera::main(), &live);

  live.gameObject().SetActive(false);
  EXPECT_EQ(Camera::main(), &later);
  // The object created first wins as soon as it is active again, so the answer cannot be
  // remembered from an earlier call.
  inactive.gameObject().SetActive(true);
  EXPECT_EQ(Camera::main(), &inactive) << "creation order decides";
  Destroy(inactive.gameObject());
  // The frame lets the destruction take effect. The camera called live is still inactive, so the
  // choice falls to the later one.
  tw.Frame();
  EXPECT_EQ(Camera::main(), &later);
}

}  // namespace
