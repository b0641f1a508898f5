/*
 * Runs a camera rig frame by frame behind a target and checks where it ends up with damping, with
 * noise and with no target. Each test builds its own world and a RigScene in it, changes the
 * target or the rig's settings, steps frames and then reads the transform. The noise tests compare
 * that transform with basePosition, the pose before the shake is added, to show that the shake
 * never feeds back into the following.
 */
#include "engine/render/Camera.h"
#include "engine/render/CameraRig.h"

#include "support/TestWorld.h"

#include <gtest/gtest.h>

using namespace engine;
using testing_support::TestWorld;

namespace {

// Expects a fresh TestWorld and empties its scene first. The pointers refer to objects owned by
// that scene, so a RigScene must not be used after its world is gone.
struct RigScene {
  SceneObject* target = nullptr;
  CameraRig* rig = nullptr;
  explicit RigScene(TestWorld& tw) {
    tw.EmptyScene();
    target = &tw.scene().CreateObject("player");
    auto& cam = tw.scene().CreateObject("run camera");
    cam.AddComponent<Camera>();
    rig = &cam.AddComponent<CameraRig>();
    rig->follow = &target->transform();
    rig->followOffset = {0, 6, -8};
    cam.transform().SetEulerAngles({30, 0, 0});
  }
};

TEST(CameraRig, WithoutDampingSnapsToTheTargetPlusOffset) {
  TestWorld tw;
  RigScene s(tw);
  s.target->transform().SetPosition({2, 0, 5});
  tw.Frame();
  // (2, 0, 5) plus the offset (0, 6, -8) gives (2, 6, -3). The offset is added in world axes: the
  // rig's tilt of 30 degrees does not turn it.
  EXPECT_EQ(s.rig->transform().position(), Vector3(2, 6, -3));
}

TEST(CameraRig, DampingApproachesTheSameWayAtAnyFrameRate) {
  std::vector<Vector3> reached;
  // Half a second is 30 steps at 1/60 s but only 5 at 1/10 s, so a damping that moved a fixed
  // share per frame would end up in clearly different places.
  for (double frame : {1.0 / 60.0, 1.0 / 30.0, 1.0 / 10.0}) {
    TestWorld tw;
    RigScene s(tw);
    s.rig->damping = 0.5f;
    tw.Frame(frame);  // settle at the start
    s.target->transform().SetPosition({10, 0, 0});
    tw.Seconds(0.5, frame);
    const float x = s.rig->transform().position().x;
    EXPECT_GT(x, 0.f);
    EXPECT_LT(x, 10.f) << "still on its way";
    reached.push_back(s.rig->transform().position());
    tw.Seconds(10.0, frame);
    EXPECT_NEAR(s.rig->transform().position().x, 10.f, 1e-3f);
  }
  // The spread allowed between frame rates is 0.05 on a path of 10 units.
  for (const Vector3& r : reached) EXPECT_NEAR(r.x, reached[0].x, 0.05f);
}

TEST(CameraRig, NoiseAtZeroGainsAddsNoOffsetAtAll) {
  TestWorld tw;
  RigScene s(tw);
  s.rig->noise.frequencyGain = 10;  // speed without amplitude shakes nothing
  for (int i = 0; i < 20; ++i) {
    s.target->transform().SetPosition({0.1f * i, 0, 0.3f * i});
    tw.Frame();
    // Compared exactly, without a tolerance, so even a tiny leftover offset from the noise would
    // fail.
    EXPECT_EQ(s.rig->transform().position(), s.target->transform().position() + s.rig->followOffset);
    EXPECT_EQ(s.rig->transform().rotation(), Euler(30, 0, 0));
  }
}

TEST(CameraRig, NoiseShakesAroundTheUnshakenPoseAndStopsWithTheGains) {
  TestWorld tw;
  RigScene s(tw);
  tw.Frame();
  s.rig->noise.amplitudeGain = 1;
  s.rig->noise.frequencyGain = 10;
  float largest = 0;
  for (int i = 0; i < 30; ++i) {
    tw.Frame();
    const Vector3 offset = s.rig->transform().position() - s.rig->basePosition();
    largest = std::max(largest, glm::length(offset));
    // Twice the amplitude leaves room for the axes adding up: the length of an offset can exceed
    // its largest component.
    EXPECT_LE(glm::length(offset), s.rig->noise.positionAmplitude * 2.f);
    EXPECT_EQ(s.rig->basePosition(), Vector3(0, 6, -8)) << "the shake never accumulates";
  }
  EXPECT_GT(largest, 0.f);
  s.rig->noise.amplitudeGain = 0;
  s.rig->noise.frequencyGain = 0;
  // One frame with zero gains is enough to return to the exact pose, with no fading out.
  tw.Frame();
  EXPECT_EQ(s.rig->transform().position(), Vector3(0, 6, -8));
  EXPECT_EQ(s.rig->transform().rotation(), Euler(30, 0, 0));
}

TEST(CameraRig, WithoutATargetKeepsThePoseOtherCodeGivesIt) {
  TestWorld tw;
  RigScene s(tw);
  s.rig->follow = nullptr;
  s.rig->noise.amplitudeGain = 1;
  s.rig->noise.frequencyGain = 1;
  tw.Frames(3);
  // Set while the noise is running. The next frame has to take this as the new base instead of
  // going back to the one it shook around before.
  s.rig->transform().SetPosition({4, 4, 4});
  tw.Frame();
  EXPECT_EQ(s.rig->basePosition(), Vector3(4, 4, 4));
  s.rig->noise.amplitudeGain = 0;
  tw.Frame();
  EXPECT_EQ(s.rig->transform().position(), Vector3(4, 4, 4));
}

}  // namespace
