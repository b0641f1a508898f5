#include "engine/anim/JointPoseDriver.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

using namespace engine;
using testing_support::TestWorld;

namespace {

float Angle(const Quaternion& a, const Quaternion& b) {
  const float d = std::min(1.f, std::fabs(glm::dot(a, b)));
  return 2.f * std::acos(d) * Mathf::Rad2Deg;
}

// The rotation angle between two unit quaternions from their chord, exact near zero where acos is not.
float ChordAngle(const Quaternion& a, const Quaternion& b) {
  const Quaternion near = glm::dot(a, b) < 0.f ? -b : b;
  const glm::vec4 chord(a.x - near.x, a.y - near.y, a.z - near.z, a.w - near.w);
  return 4.f * std::asin(std::min(1.f, glm::length(chord) / 2.f));
}

// A two-arm rig: one joint per arm, a wind-up pose on each, chosen by "isLeft" on the attack layer.
struct Rig {
  TestWorld tw;
  Animator* anim;
  JointPoseDriver* driver;
  Transform* right;
  Transform* left;
  Quaternion rest = Euler(0, 0, 10);
  Quaternion windUp = Euler(-90, 0, 0);
  explicit Rig(float smoothingRate = 0, std::string speedParameter = "") {
    tw.EmptyScene();
    SceneObject& root = tw.scene().CreateObject("rig");
    anim = &root.AddComponent<Animator>();
    anim->AddLayer("Attack");
    driver = &root.AddComponent<JointPoseDriver>();
    right = &tw.scene().CreateObject("rightArm", &root.transform()).transform();
    left = &tw.scene().CreateObject("leftArm", &root.transform()).transform();
    right->SetLocalRotation(rest);
    left->SetLocalRotation(rest);
    const int r = driver->AddBone(*right);
    const int l = driver->AddBone(*left);
    driver->SetPose(r, "rightWindUp", windUp);
    driver->SetPose(l, "leftWindUp", windUp);
    JointPoseDriver::Channel c;
    c.layer = 1;
    c.boolParameter = "isLeft";
    c.smoothingRate = smoothingRate;
    c.speedParameter = speedParameter;
    c.pose = "rightWindUp";
    c.boolValue = false;
    driver->AddChannel(c);
    c.pose = "leftWindUp";
    c.boolValue = true;
    driver->AddChannel(c);
  }
  // How far an arm has turned from rest toward its wind-up pose: 0 at rest, 1 fully wound up.
  float WoundUp(const Transform& arm) const {
    return ChordAngle(arm.localRotation(), rest) / ChordAngle(windUp, rest);
  }
};

TEST(JointPoseDriver, LayerWeightAndBoolPickTheArmThatWindsUp) {
  struct Case {
    float layerWeight;
    bool isLeft;
    float rightAngleFromRest;
    float leftAngleFromRest;
  };
  for (const Case& c : {Case{0.f, false, 0.f, 0.f}, Case{1.f, false, 90.f, 0.f}, Case{1.f, true, 0.f, 90.f},
                        Case{0.5f, true, 0.f, 45.f}}) {
    Rig rig;
    rig.anim->SetLayerWeight(1, c.layerWeight);
    rig.anim->SetBool("isLeft", c.isLeft);
    rig.tw.Frame();
    EXPECT_NEAR(Angle(rig.right->localRotation(), rig.rest), c.rightAngleFromRest, 0.5f) << c.layerWeight << c.isLeft;
    EXPECT_NEAR(Angle(rig.left->localRotation(), rig.rest), c.leftAngleFromRest, 0.5f) << c.layerWeight << c.isLeft;
    EXPECT_NEAR(rig.WoundUp(c.isLeft ? *rig.left : *rig.right), c.layerWeight, 1e-5f);
  }
}

// Weights move toward their target at the smoothing rate, scaled by the speed parameter, so the pose
// settles in 1 / (rate x speed) seconds and drops back as fast.
TEST(JointPoseDriver, SmoothingRateAndSpeedParameter) {
  struct Case {
    float speed;
    int framesToFull;  // at 1/30 s a frame, rate 5 per second
  };
  for (const Case& c : {Case{1.f, 6}, Case{2.f, 3}}) {
    Rig rig(5.f, "attackSpeed");
    rig.anim->SetFloat("attackSpeed", c.speed);
    rig.anim->SetLayerWeight(1, 1);
    rig.tw.Frame();
    EXPECT_NEAR(rig.WoundUp(*rig.right), 5.f * c.speed / 30.f, 1e-5f);
    rig.tw.Frames(c.framesToFull - 2);
    EXPECT_LT(rig.WoundUp(*rig.right), 1.f);
    rig.tw.Frame();
    EXPECT_NEAR(rig.WoundUp(*rig.right), 1.f, 1e-5f);
    EXPECT_NEAR(Angle(rig.right->localRotation(), rig.windUp), 0.f, 0.1f);
    rig.anim->SetLayerWeight(1, 0);
    rig.tw.Frames(c.framesToFull);
    EXPECT_NEAR(rig.WoundUp(*rig.right), 0.f, 1e-5f);
    EXPECT_NEAR(Angle(rig.right->localRotation(), rig.rest), 0.f, 0.1f);
  }
}

TEST(JointPoseDriver, TriggerStartsAPulseAndIsConsumedOnceForAllItsChannels) {
  Rig rig;
  JointPoseDriver::Channel c;
  c.pose = "rightWindUp";
  c.triggerParameter = "Attack";
  c.pulseSeconds = 0.1f;
  c.speedParameter = "attackSpeed";
  rig.driver->AddChannel(c);  // winds up the right arm
  c.pose = "leftWindUp";
  rig.driver->AddChannel(c);  // and the left
  rig.anim->SetFloat("attackSpeed", 1.f);
  rig.tw.Frame();
  EXPECT_NEAR(rig.WoundUp(*rig.right), 0.f, 1e-6f);

  rig.anim->SetTrigger("Attack");
  rig.tw.Frame();
  EXPECT_FALSE(rig.anim->GetTrigger("Attack"));
  EXPECT_NEAR(rig.WoundUp(*rig.right), 1.f, 1e-6f);
  EXPECT_NEAR(rig.WoundUp(*rig.left), 1.f, 1e-6f);
  rig.tw.Frames(2);
  EXPECT_NEAR(rig.WoundUp(*rig.right), 1.f, 1e-6f);
  rig.tw.Frame();  // 0.1 s of pulse are over
  EXPECT_NEAR(rig.WoundUp(*rig.right), 0.f, 1e-6f);
  EXPECT_NEAR(rig.WoundUp(*rig.left), 0.f, 1e-6f);

  // At twice the speed the same pulse lasts half as long: 0.05 s, two frames instead of three.
  rig.anim->SetFloat("attackSpeed", 2.f);
  rig.anim->SetTrigger("Attack");
  rig.tw.Frames(2);
  EXPECT_NEAR(rig.WoundUp(*rig.right), 1.f, 1e-6f);
  rig.tw.Frame();
  EXPECT_NEAR(rig.WoundUp(*rig.right), 0.f, 1e-6f);
}

TEST(JointPoseDriver, FrozenWhileTheAnimatorIsDisabledOrTimeStands) {
  Rig rig(5.f);
  rig.anim->SetLayerWeight(1, 1);
  rig.tw.Frames(2);
  const float weight = rig.WoundUp(*rig.right);
  const Quaternion pose = rig.right->localRotation();
  ASSERT_GT(weight, 0.f);

  rig.anim->SetEnabled(false);
  rig.anim->SetTrigger("Attack");
  rig.tw.Frames(5);
  EXPECT_EQ(rig.WoundUp(*rig.right), weight);
  EXPECT_EQ(rig.right->localRotation(), pose);
  EXPECT_TRUE(rig.anim->GetTrigger("Attack"));  // nobody consumed it

  rig.anim->SetEnabled(true);
  Time::SetTimeScale(0);
  rig.tw.Frames(5);
  EXPECT_EQ(rig.WoundUp(*rig.right), weight);

  Time::SetTimeScale(1);
  rig.anim->speed = 0;
  rig.tw.Frames(5);
  EXPECT_EQ(rig.WoundUp(*rig.right), weight);
  rig.anim->speed = 1;
  rig.tw.Frame();
  EXPECT_GT(rig.WoundUp(*rig.right), weight);
}

TEST(JointPoseDriver, FloatParameterScalesAndLaterChannelsOverride) {
  Rig rig;
  JointPoseDriver::Channel c;
  c.pose = "rightWindUp";
  c.floatParameter = "blend";
  rig.driver->AddChannel(c);
  struct Case {
    float blend;
    float angleFromRest;
  };
  for (const Case& k : {Case{0.f, 0.f}, Case{0.5f, 45.f}, Case{1.f, 90.f}, Case{4.f, 90.f}, Case{-1.f, 0.f}}) {
    rig.anim->SetFloat("blend", k.blend);
    rig.tw.Frame();
    EXPECT_NEAR(Angle(rig.right->localRotation(), rig.rest), k.angleFromRest, 0.5f) << k.blend;
  }
  // A destroyed bone is skipped; the other is still driven.
  DestroyImmediate(rig.left->gameObject());
  rig.anim->SetFloat("blend", 0.f);
  rig.tw.Frame();
  EXPECT_NEAR(Angle(rig.right->localRotation(), rig.rest), 0.f, 0.5f);
}

}  // namespace
