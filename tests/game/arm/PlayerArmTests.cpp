/*
 * Checks the two ways an arm's bone chain is posed, along the animated joints or stretched in a
 * line to an aim point, and the two ways its bones change size, the swelling fist and the upgrade
 * wave. The posing tests build an arm with MakeArm, pose it and compare the bones with values
 * worked out from the joints. The scale tests call Init first, because it records the local scale
 * that every later factor multiplies. The wave needs time to run, so its tests step the TestWorld
 * and watch the scales frame by frame.
 */
#include "game/arm/PlayerArm.h"

#include "ArmRig.h"
#include "support/TestWorld.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

using namespace engine;
using arm_testing::Bow;
using arm_testing::kBoneScale;
using arm_testing::MakeArm;
using testing_support::TestWorld;

namespace {

// The tolerance bounds x, y and z separately, not the distance between the two points.
void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance, const std::string& what) {
  EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
  EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
  EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

// Fractions advance by 2 / n on both segments, and the forearm starts again at 0 instead of
// carrying the remainder over. With n = 11, bone 5 sits at 10/11 of the upper arm and bone 6
// exactly on the forearm joint, not 1/11 past it. An odd count thus gives the upper arm the extra
// bone.
struct SpreadCase {
  int n;
  std::vector<float> upperFractions;    // bones 0.. on the upper arm
  std::vector<float> forearmFractions;  // the rest, on the forearm
};

TEST(PlayerArm, SpreadsTheBonesEvenlyAlongTheAnimatedUpperArmAndForearm) {
  const std::vector<SpreadCase> cases = {
      {10, {0.f, 0.2f, 0.4f, 0.6f, 0.8f}, {0.f, 0.2f, 0.4f, 0.6f, 0.8f}},
      {11,
       {0.f, 2.f / 11, 4.f / 11, 6.f / 11, 8.f / 11, 10.f / 11},
       {0.f, 2.f / 11, 4.f / 11, 6.f / 11, 8.f / 11}},
      {1, {0.f}, {}},
      {2, {0.f}, {0.f}},
  };
  for (const SpreadCase& c : cases) {
    TestWorld tw;
    tw.EmptyScene();
    PlayerArm& arm = MakeArm(tw.scene(), c.n, true);
    arm.SetArmBonesToAnim();
    const Vector3 a = arm.armBone->position(), f = arm.forearmBone->position(), h = arm.handBone->position();
    const Quaternion qa = arm.armBone->rotation(), qf = arm.forearmBone->rotation(), qh = arm.handBone->rotation();
    // A table row with a bone too many or too few stops here, before the index can run past
    // armBones.
    ASSERT_EQ(c.upperFractions.size() + c.forearmFractions.size(), static_cast<size_t>(c.n));
    // One index runs through both loops, since the forearm bones follow the upper-arm bones in
    // armBones.
    size_t i = 0;
    for (float s : c.upperFractions) {
      const Transform& bone = *arm.armBones[i];
      ExpectNear(bone.position(), a + (f - a) * s, 1e-5f, "n=" + std::to_string(c.n) + " bone " + std::to_string(i));
      // q and -q are the same rotation, hence the absolute value of the dot product.
      EXPECT_GT(std::fabs(glm::dot(bone.rotation(), engine::Lerp(qa, qf, s))), 0.99999f) << "bone " << i;
      ++i;
    }
    for (float s : c.forearmFractions) {
      const Transform& bone = *arm.armBones[i];
      ExpectNear(bone.position(), f + (h - f) * s, 1e-5f, "n=" + std::to_string(c.n) + " bone " + std::to_string(i));
      EXPECT_GT(std::fabs(glm::dot(bone.rotation(), engine::Lerp(qf, qh, s))), 0.99999f) << "bone " << i;
      ++i;
    }
  }
}

// With no bones there is no fist and no first bone, so each call has to return before it reaches
// for one. The frames afterwards cover work that OnUpgraded may spread over time.
TEST(PlayerArm, AnArmWithoutBonesOrJointsIsLeftAlone) {
  TestWorld tw;
  tw.EmptyScene();
  PlayerArm& empty = MakeArm(tw.scene(), 0, true);
  empty.Init();
  empty.SetArmBonesToAnim();
  empty.SetArmPosition({0, 0, 5}, Bow);
  empty.OnUp(1);
  empty.OnDown(1);
  empty.OnUpgraded();
  tw.Frames(3);

  PlayerArm& jointless = MakeArm(tw.scene(), 4, true);
  const Vector3 before = jointless.armBones[1]->position();
  // One missing joint is enough for both posing calls to give up. The comparison below is exact
  // because no bone may be written at all.
  jointless.armBone = nullptr;
  jointless.SetArmBonesToAnim();
  jointless.SetArmPosition({0, 0, 5}, Bow);
  EXPECT_EQ(jointless.armBones[1]->position(), before);
}

// The offsets follow 0.1 - 0.01 x |bone - 11|: bone 11 gets the full 0.1, bones 6 and 16 both get
// 0.05, and bone 0, eleven steps away, falls to -0.01 and so crosses to the other side of the
// line.
struct BowCase {
  int bone;
  float sideways;  // toward the arm's side
};

TEST(PlayerArm, StretchesTowardTheAimWithTheBowOnTheArmsSide) {
  const std::vector<BowCase> cases = {{11, 0.1f}, {1, 0.f}, {0, -0.01f}, {19, 0.02f}, {6, 0.05f}, {16, 0.05f}};
  for (bool right : {true, false}) {
    TestWorld tw;
    tw.EmptyScene();
    PlayerArm& arm = MakeArm(tw.scene(), 20, right);
    const Vector3 pos(right ? 0.6f : -0.6f, 0.5f, 6.f);
    arm.SetArmPosition(pos, Bow);
    const Vector3 a = arm.armBone->position();
    // Mirrors the expected bow for the left arm, so one table serves both.
    const float side = right ? 1.f : -1.f;
    for (const BowCase& c : cases) {
      // Dividing by the bone count, not by the count less one, keeps the last bone short of the
      // aim.
      const Vector3 onLine = a + (pos - a) * (static_cast<float>(c.bone) / 20.f);
      ExpectNear(arm.armBones[static_cast<size_t>(c.bone)]->position(), onLine + Vector3(side * c.sideways, 0, 0),
                 1e-5f, std::string(right ? "right" : "left") + " bone " + std::to_string(c.bone));
    }
    // Bone 0 sits on the upper-arm joint and the fist at 95 % of the way, before the bow.
    ExpectNear(arm.armBones[0]->position(), a + Vector3(side * -0.01f, 0, 0), 1e-5f, "bone 0");
    ExpectNear(arm.armBones[19]->position(), a + (pos - a) * 0.95f + Vector3(side * 0.02f, 0, 0), 1e-5f, "fist");
  }
}

TEST(PlayerArm, StretchedBonesPointTheirUpAxisAlongTheArm) {
  TestWorld tw;
  tw.EmptyScene();
  PlayerArm& arm = MakeArm(tw.scene(), 20, true);
  const Vector3 pos(1.2f, 0.5f, 5.f);
  arm.SetArmPosition(pos, Bow);
  // Bone 0 takes its rotation from the joint and the last bone has no successor, so both are
  // checked after the loop. The direction is taken between bowed positions: the bones follow the
  // curve, not the straight line to the aim.
  for (size_t i = 1; i + 1 < arm.armBones.size(); ++i) {
    const Vector3 along = glm::normalize(arm.armBones[i + 1]->position() - arm.armBones[i]->position());
    EXPECT_GT(glm::dot(arm.armBones[i]->up(), along), 0.9999f) << "bone " << i;
  }
  const Transform& fist = *arm.armBones.back();
  EXPECT_GT(glm::dot(fist.up(), glm::normalize(pos - fist.position())), 0.9999f);
  // The shoulder bone starts from the joint's rotation: the joint's forward becomes its up.
  EXPECT_GT(glm::dot(arm.armBones[0]->up(), arm.armBone->forward()), 0.9999f);
}

TEST(PlayerArm, ABowThatIsNotANumberLeavesTheLineStraight) {
  TestWorld tw;
  tw.EmptyScene();
  PlayerArm& arm = MakeArm(tw.scene(), 20, true);
  const Vector3 pos(0.4f, 0.5f, 6.f);
  // A NaN offset added to a position would make that position NaN, and every EXPECT_NEAR on it
  // would fail, so the offset has to be dropped for each bone.
  arm.SetArmPosition(pos, [](float) { return std::numeric_limits<float>::quiet_NaN(); });
  const Vector3 a = arm.armBone->position();
  for (size_t i = 0; i < arm.armBones.size(); ++i)
    ExpectNear(arm.armBones[i]->position(), a + (pos - a) * (static_cast<float>(i) / 20.f), 1e-5f,
               "bone " + std::to_string(i));
}

// The factor runs linearly from 1 to a full size of 0.175 per bone, 3.5 for 20 bones and 1.75 for
// 10. OnUp(0.5) with 20 bones gives 1 + 0.5 x 2.5 = 2.25, and OnDown takes the same path
// backwards. Times are clamped to 0..1, so 7 counts as 1 and -2 as 0.
struct FistCase {
  int n;
  bool up;
  float time;
  float factor;  // of the recorded scale
  bool colliderEnabled;
};

TEST(PlayerArm, FistSwellsAndShrinksBackWithItsCollider) {
  const std::vector<FistCase> cases = {
      {20, true, 0.5f, 2.25f, true}, {20, true, 0.f, 1.f, true},    {20, true, 1.f, 3.5f, true},
      {20, true, 7.f, 3.5f, true},   {20, false, 1.f, 1.f, false},  {20, false, 0.f, 3.5f, false},
      {20, false, -2.f, 3.5f, false}, {20, false, 0.5f, 2.25f, false}, {10, true, 1.f, 1.75f, true},
  };
  for (const FistCase& c : cases) {
    TestWorld tw;
    tw.EmptyScene();
    PlayerArm& arm = MakeArm(tw.scene(), c.n, true);
    arm.Init();
    // What Init recorded counts, not the size the fist has when the punch starts.
    arm.armBones.back()->SetLocalScale({9, 9, 9});
    // Starting from the opposite state means the check passes only if the call itself switched the
    // collider.
    arm.handCollider->SetEnabled(!c.colliderEnabled);
    if (c.up) arm.OnUp(c.time);
    else arm.OnDown(c.time);
    const std::string what = std::string(c.up ? "OnUp(" : "OnDown(") + std::to_string(c.time) + ") n=" +
                             std::to_string(c.n);
    ExpectNear(arm.armBones.back()->localScale(), kBoneScale * c.factor, 1e-5f, what);
    EXPECT_EQ(arm.handCollider->enabled(), c.colliderEnabled) << what;
    // Only the fist swells.
    EXPECT_EQ(arm.armBones[0]->localScale(), kBoneScale) << what;
  }
}

TEST(PlayerArm, ShrinkingFullyRestoresTheRecordedScaleExactly) {
  TestWorld tw;
  tw.EmptyScene();
  PlayerArm& arm = MakeArm(tw.scene(), 20, true);
  arm.Init();
  for (float t : {0.1f, 0.37f, 0.8f, 1.f}) arm.OnUp(t);
  for (float t : {0.2f, 0.55f, 1.f}) arm.OnDown(t);
  // Exact equality holds only if each call works from the recorded scale; multiplying the current
  // one would gather rounding errors over the seven calls.
  EXPECT_EQ(arm.armBones.back()->localScale(), kBoneScale);
  EXPECT_FALSE(arm.handCollider->enabled());
}

TEST(PlayerArm, UpgradeWaveRunsFromShoulderToFistAndSettlesOnTheRecordedScale) {
  TestWorld tw;
  tw.EmptyScene();
  PlayerArm& arm = MakeArm(tw.scene(), 20, true);
  arm.Init();
  arm.OnUpgraded();
  float peakShoulder = 0.f, peakFist = 0.f;
  double shoulderPeakAt = -1, fistPeakAt = -1;
  bool fistStillWhileShoulderSwollen = false;
  // The loop has to outlast the whole wave, including the fist's late start of 0.475 s, because
  // the scales are expected to be back at rest after it.
  for (int frame = 0; frame < 60; ++frame) {
    tw.Frame();
    const float shoulder = arm.armBones.front()->localScale().x / kBoneScale.x;
    const float fist = arm.armBones.back()->localScale().x / kBoneScale.x;
    // The strict comparison keeps the first frame that reaches the maximum, so a later equal value
    // does not shift the measured time.
    if (shoulder > peakShoulder) peakShoulder = shoulder, shoulderPeakAt = Time::timeAsDouble();
    if (fist > peakFist) peakFist = fist, fistPeakAt = Time::timeAsDouble();
    // A factor of exactly 1 means the wave has not reached the fist yet; bones that swelled
    // together would never meet this condition.
    if (shoulder > 10.f && fist == 1.f) fistStillWhileShoulderSwollen = true;
  }
  EXPECT_FLOAT_EQ(peakShoulder, 15.f);
  EXPECT_FLOAT_EQ(peakFist, 15.f);
  EXPECT_TRUE(fistStillWhileShoulderSwollen);
  // The fist's bulge comes 19 x 0.025 s after the shoulder's.
  EXPECT_NEAR(fistPeakAt - shoulderPeakAt, 19 * 0.025, 1.5 / 30.0);
  for (const auto& bone : arm.armBones) EXPECT_EQ(bone->localScale(), kBoneScale);
}

TEST(PlayerArm, TwoOverlappingWavesStillEndOnTheRecordedScale) {
  TestWorld tw;
  tw.EmptyScene();
  PlayerArm& arm = MakeArm(tw.scene(), 20, true);
  arm.Init();
  arm.OnUpgraded();
  // Two frames in, the first wave is still under way when the second begins.
  tw.Frames(2);
  arm.OnUpgraded();
  float peak = 0.f;
  for (int frame = 0; frame < 60; ++frame) {
    tw.Frame();
    for (const auto& bone : arm.armBones) peak = std::max(peak, bone->localScale().y / kBoneScale.y);
  }
  // Both waves scale from the recorded size. If the second took the swollen size as its base, the
  // factors would multiply and the peak would pass 15.
  EXPECT_LE(peak, 15.f + 1e-4f);
  EXPECT_GE(peak, 15.f - 1e-4f);
  for (const auto& bone : arm.armBones) EXPECT_EQ(bone->localScale(), kBoneScale);
}

}  // namespace
