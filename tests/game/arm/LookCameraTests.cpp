/*
 * Checks that LookCamera copies the orientation of the camera tagged "MainCamera" onto its own
 * object, and that FinishManager publishes itself through its static instance once its object is
 * active. Each test sets up a fresh scene, runs a frame so the components can start and update,
 * then compares transforms or references.
 */
#include "game/arm/FinishManager.h"
#include "game/arm/LookCamera.h"

#include "support/TestWorld.h"

#include <gtest/gtest.h>

using namespace engine;
using testing_support::TestWorld;

namespace {

// Compares directions instead of quaternions, since q and -q are the same rotation. Forward and up
// together also fix the third axis, so a difference in roll alone is caught.
void ExpectSameOrientation(const Transform& a, const Transform& b) {
  const Vector3 fa = a.forward(), fb = b.forward(), ua = a.up(), ub = b.up();
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(fa[i], fb[i], 1e-4f) << "forward[" << i << "]";
    EXPECT_NEAR(ua[i], ub[i], 1e-4f) << "up[" << i << "]";
  }
}

TEST(LookCamera, TakesTheMainCamerasOrientationWhereverItStands) {
  for (Vector3 angles : {Vector3(20, 35, 5), Vector3(0, 180, 0), Vector3(-60, 10, 90), Vector3(0, 0, 0)}) {
    TestWorld tw;
    tw.EmptyScene();
    // Created first and turned differently, so picking a camera by creation order instead of by
    // tag would fail the test.
    SceneObject& other = tw.scene().CreateObject("SomeCamera");
    other.SetTag("Untagged");
    other.transform().SetEulerAngles({45, 45, 45});
    SceneObject& cam = tw.scene().CreateObject("MainCam");
    cam.SetTag("MainCamera");
    cam.transform().SetPosition({1, 4, -6});
    cam.transform().SetEulerAngles(angles);
    SceneObject& label = tw.scene().CreateObject("Label");
    label.transform().SetPosition({3, 1, 12});
    LookCamera& look = label.AddComponent<LookCamera>();
    tw.Frame();
    EXPECT_EQ(look.mainCamera.get(), &cam);
    ExpectSameOrientation(label.transform(), cam.transform());
    EXPECT_EQ(label.transform().position(), Vector3(3, 1, 12)) << "it turns, it never moves";
  }
}

TEST(LookCamera, FollowsTheCameraAsItTurns) {
  TestWorld tw;
  tw.EmptyScene();
  SceneObject& cam = tw.scene().CreateObject("MainCam");
  cam.SetTag("MainCamera");
  SceneObject& label = tw.scene().CreateObject("Label");
  label.AddComponent<LookCamera>();
  tw.Frame();
  // The camera turns after the first frame, so an orientation copied only once at the start would
  // fail.
  cam.transform().SetEulerAngles({10, -70, 0});
  tw.Frame();
  ExpectSameOrientation(label.transform(), cam.transform());
}

TEST(LookCamera, KeepsTheCameraItFoundEvenWhenThatOneIsSwitchedOff) {
  TestWorld tw;
  tw.EmptyScene();
  SceneObject& first = tw.scene().CreateObject("StartCamera");
  first.SetTag("MainCamera");
  first.transform().SetEulerAngles({30, 0, 0});
  SceneObject& second = tw.scene().CreateObject("RunCamera");
  second.SetTag("MainCamera");
  second.transform().SetEulerAngles({10, 20, 0});
  SceneObject& label = tw.scene().CreateObject("Label");
  LookCamera& look = label.AddComponent<LookCamera>();
  tw.Frame();
  EXPECT_EQ(look.mainCamera.get(), &first) << "the first active one tagged \"MainCamera\"";
  // The second camera is still active and tagged, so a new search would switch to it; its
  // different angles would show that.
  first.SetActive(false);
  tw.Frame();
  ExpectSameOrientation(label.transform(), first.transform());
}

TEST(LookCamera, WithoutAMainCameraItStaysAsItIs) {
  TestWorld tw;
  tw.EmptyScene();
  SceneObject& label = tw.scene().CreateObject("Label");
  label.transform().SetEulerAngles({0, 90, 0});
  label.AddComponent<LookCamera>();
  tw.Frames(2);
  // A yaw of 90 degrees turns forward from +z to +x, so x = 1 means the label kept its own
  // rotation.
  EXPECT_NEAR(label.transform().forward().x, 1.f, 1e-5f);
}

TEST(FinishManager, RegistersWhenItsZoneFirstBecomesActive) {
  TestWorld tw;
  tw.EmptyScene();
  SceneObject& zone = tw.scene().CreateObject("FinishZone");
  // Switched off before the component is added, so that adding it does not already register the
  // manager.
  zone.SetActive(false);
  FinishManager& manager = zone.AddComponent<FinishManager>();
  SceneObject& cube = tw.scene().CreateObject("FinishCube");
  // Filled while the zone is still inactive; the list must be intact when read through instance
  // later.
  manager.FinishCubes.emplace_back(&cube);
  tw.Frames(2);
  EXPECT_EQ(FinishManager::instance.get(), nullptr);
  zone.SetActive(true);
  tw.Frame();
  EXPECT_EQ(FinishManager::instance.get(), &manager);
  ASSERT_EQ(FinishManager::instance->FinishCubes.size(), 1u);
  EXPECT_EQ(FinishManager::instance->FinishCubes[0].get(), &cube);
}

}  // namespace
