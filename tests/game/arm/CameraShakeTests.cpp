#include "game/arm/CameraShake.h"

#include "engine/render/CameraRig.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

using namespace engine;
using testing_support::TestWorld;

namespace {

// Whoever is hit starts the shake and owns it, as the player's contact rules do.
struct Caller : Component {};

struct Shake {
  TestWorld tw;
  CameraRig* rig = nullptr;
  CameraShake* shake = nullptr;
  Caller* caller = nullptr;

  Shake() {
    tw.EmptyScene();
    SceneObject& cam = tw.scene().CreateObject("RunCamera");
    rig = &cam.AddComponent<CameraRig>();
    shake = &cam.AddComponent<CameraShake>();
    caller = &tw.scene().CreateObject("Player").AddComponent<Caller>();
    tw.Frame();
  }
  void Start(float intensity, float seconds) { caller->StartCoroutine(shake->_ProcessShake(intensity, seconds)); }
  float amplitude() const { return rig->noise.amplitudeGain; }
  float frequency() const { return rig->noise.frequencyGain; }
};

TEST(CameraShake, ShakesAtAmplitudeOneAndTheIntensityForItsTime) {
  Shake s;
  EXPECT_FALSE(s.shake->isShake);
  s.Start(10, 0.15f);
  EXPECT_TRUE(s.shake->isShake);
  EXPECT_FLOAT_EQ(s.amplitude(), 1.f);
  EXPECT_FLOAT_EQ(s.frequency(), 10.f);
  s.tw.Frames(4);  // 0.133 s
  EXPECT_TRUE(s.shake->isShake);
  EXPECT_FLOAT_EQ(s.amplitude(), 1.f);
  s.tw.Frame();  // 0.167 s
  EXPECT_FALSE(s.shake->isShake);
  EXPECT_FLOAT_EQ(s.amplitude(), 0.f);
  EXPECT_FLOAT_EQ(s.frequency(), 0.f);
}

TEST(CameraShake, TheShakeMovesTheCameraAndStopsWithIt) {
  Shake s;
  s.tw.Frame();
  const Vector3 still = s.rig->transform().position();
  s.Start(10, 0.15f);
  s.tw.Frames(2);
  EXPECT_NE(s.rig->transform().position(), still);
  s.tw.Frames(4);
  EXPECT_EQ(s.rig->transform().position(), still);
}

// The first shake to end stops the noise for both.
TEST(CameraShake, AShortShakeInsideALongOneEndsTheNoise) {
  Shake s;
  s.Start(5, 1.f);
  s.tw.Frames(6);  // 0.2 s into the long one
  s.Start(10, 0.15f);
  EXPECT_FLOAT_EQ(s.frequency(), 5.f) << "a second shake changes nothing at its start";
  EXPECT_TRUE(s.shake->isShake);
  s.tw.Frames(4);
  EXPECT_FLOAT_EQ(s.amplitude(), 1.f);
  s.tw.Frame();  // 0.167 s after the short one began
  EXPECT_FLOAT_EQ(s.amplitude(), 0.f);
  EXPECT_FLOAT_EQ(s.frequency(), 0.f);
  EXPECT_FALSE(s.shake->isShake);
  s.tw.Seconds(1.0);  // the long one ends too and leaves it still
  EXPECT_FLOAT_EQ(s.amplitude(), 0.f);
  EXPECT_FALSE(s.shake->isShake);
}

TEST(CameraShake, ANewShakeAfterTheFirstEndedStartsAfresh) {
  Shake s;
  s.Start(10, 0.1f);
  s.tw.Seconds(0.2);
  s.Start(7, 0.1f);
  EXPECT_FLOAT_EQ(s.amplitude(), 1.f);
  EXPECT_FLOAT_EQ(s.frequency(), 7.f);
}

TEST(CameraShake, WaitsScaledTime) {
  Shake s;
  Time::SetTimeScale(0.5f);
  s.Start(10, 0.15f);
  s.tw.Frames(8);  // 0.267 real s = 0.133 scaled
  EXPECT_FLOAT_EQ(s.amplitude(), 1.f);
  s.tw.Frames(2);
  EXPECT_FLOAT_EQ(s.amplitude(), 0.f);
  Time::SetTimeScale(1.f);
}

// The camera may go while a shake runs (its rig destroyed, or the whole camera): the caller's sequence still
// ends on time, what is left of the camera stands still, and another camera's own shake goes on untouched.
TEST(CameraShake, ACameraGoneDuringTheShakeIsLeftAlone) {
  for (bool wholeCamera : {false, true}) {
    SCOPED_TRACE(wholeCamera ? "the camera object destroyed" : "its rig destroyed");
    Shake s;
    CameraRig& other = s.tw.scene().CreateObject("CardCamera").AddComponent<CameraRig>();
    other.noise.amplitudeGain = 1;
    other.noise.frequencyGain = 3;
    SceneObject& camera = s.rig->gameObject();
    const Vector3 still = camera.transform().position();
    s.Start(10, 0.15f);
    ASSERT_EQ(s.tw.world().routines().runningCount(), 1u);
    if (wholeCamera) {
      DestroyImmediate(camera);
    } else {
      DestroyImmediate(*s.rig);
    }
    s.tw.Seconds(0.3);
    EXPECT_EQ(s.tw.world().routines().runningCount(), 0u) << "the caller's sequence ended";
    EXPECT_FLOAT_EQ(other.noise.amplitudeGain, 1.f);
    EXPECT_FLOAT_EQ(other.noise.frequencyGain, 3.f);
    if (!wholeCamera) {
      EXPECT_FALSE(s.shake->isShake);
      EXPECT_EQ(camera.transform().position(), still);
    }
  }
}

}  // namespace
