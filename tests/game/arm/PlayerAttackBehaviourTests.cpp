/*
 * Drives the punch coroutine of PlayerAttackBehaviour through its wind-up, extension and
 * retraction, and checks what the arms and the animator get from it. Rig builds a track with a
 * fighter, two arms, a target and a separate Runner. A punch begins either by itself, once the
 * game state is InGame, or when a test starts SetTargetEnum on the runner; Punch does the latter
 * and records a Sample per frame. Tests then tell the phases apart by the samples' flags. Saved
 * upgrade levels must be raised before Rig::Build, because its closing frame runs Start.
 */
#include "game/arm/PlayerAttackBehaviour.h"

#include "ArmRig.h"
#include "engine/anim/Animator.h"
#include "engine/core/DebugDraw.h"
#include "game/arm/PlayerArm.h"
#include "game/economy/SaveLoadManager.h"
#include "game/flow/GameManager.h"
#include "support/TestTrack.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

using namespace engine;
using arm_testing::kBoneScale;
using arm_testing::MakeArm;
using testing_support::TestWorld;
using State = GameManager::GameState;

namespace {

// Owns the punches a test gives, as the level screen or the finish zone would.
struct Runner : Component {};

// The defaults describe a player with 20 bones in each arm who punches with the right hand first.
// Tests override single fields with designated initializers, which must keep the declaration order
// used here.
struct RigOptions {
  int rightBones = 20;
  int leftBones = 20;
  SoldierSide side = SoldierSide::Player;
  bool isEnemy = false;
  bool startRight = true;
  float punchAnimDelay = 0.3f;
  AnimationCurve curve = AnimationCurve::Linear(0, 0, 1, 1);
  Vector3 target{0.4f, 1.f, 6.f};
};

// The bare track's fighter with two arms, the character's attack layer, a target and a runner.
struct Rig : testing_support::TestTrack {
  PlayerArm* right = nullptr;
  PlayerArm* left = nullptr;
  SceneObject* target = nullptr;
  Runner* runner = nullptr;

  // Everything is assigned before the closing frame, because Start runs in it and sets attackSpeed
  // from the saved level. A test that wants its own attackSpeed therefore writes it after Build,
  // or Start would overwrite it. The game state is not set to InGame here, so the arms stay idle
  // until a test changes the state or starts a punch on the runner.
  void Build(const RigOptions& o = {}) {
    Scene& s = tw.scene();
    runner = &s.CreateObject("Runner").AddComponent<Runner>();
    target = &s.CreateObject("Target");
    target->transform().SetPosition(o.target);
    animator->AddLayer("Attack");
    right = &MakeArm(s, o.rightBones, true);
    left = &MakeArm(s, o.leftBones, false);
    AddFighter();
    attack->side = o.side;
    attack->isEnemy = o.isEnemy;
    attack->isRightHand = o.startRight;
    attack->animator = animator;
    attack->rightArm = right;
    attack->leftArm = left;
    attack->targetMoveCurve = o.curve;
    attack->punchAnimDelay = o.punchAnimDelay;
    attack->Target = target;
    tw.Frame();  // Start
  }
};

// One frame of a punch, as the arm's observers see it at the end of the frame.
struct Sample {
  double time;
  bool active;
  // The bow function is held from the end of the wind-up to the end of the punch. For a player's
  // right hand it gives the phase together with the collider: no bow is wind-up, bow with collider
  // is extension, bow without collider is retraction.
  bool bowSet;
  bool rightCollider;
  bool leftCollider;
  float animatorSpeed;
  bool isLeft;
  Vector3 targetPos;
};

// The values fill Sample by position, so a change in its field order must be repeated here; two
// swapped bools would still compile. Speed and hand are read back from the animator, which shows
// what the animation receives and not just what the behaviour holds.
Sample Observe(const Rig& r) {
  return {Time::timeAsDouble(),
          r.attack->isAttackActive,
          static_cast<bool>(r.attack->xFunc),
          r.right->handCollider->enabled(),
          r.left->handCollider->enabled(),
          r.animator->GetFloat(PlayerAttackBehaviour::kAttackSpeedFloat),
          r.animator->GetBool(PlayerAttackBehaviour::kIsLeftBool),
          r.attack->targetPos};
}

// Runs one punch on the runner to its end and returns every frame of it (the first sample is the moment
// the punch began, before any frame).
std::vector<Sample> Punch(TestWorld& tw, const Rig& r, Vector3 at, double frameSeconds = TestWorld::kFrame) {
  std::vector<Sample> samples;
  // StartCoroutine runs the punch up to its first wait before it returns, so the first sample
  // already shows it active.
  r.runner->StartCoroutine(r.attack->SetTargetEnum(at));
  samples.push_back(Observe(r));
  // The cap stops a punch that would never end. Its last sample then stays active, which is why
  // callers check samples.back().
  for (int i = 0; i < 20000 && r.attack->isAttackActive; ++i) {
    tw.Frame(frameSeconds);
    samples.push_back(Observe(r));
  }
  return samples;
}

// Upgrade 0 adds 0.05 a level to a base of 1.5, so level 4 gives 1.5 + 4 x 0.05 = 1.7.
TEST(PlayerAttackBehaviour, PunchSpeedStartsFromTheFirstIncrementalUpgrade) {
  struct Case {
    int level;
    float attackSpeed;
  };
  for (const Case& c : {Case{0, 1.5f}, Case{4, 1.7f}, Case{10, 2.0f}}) {
    Rig r;
    for (int i = 0; i < c.level; ++i) SaveLoadManager::IncreaseIncrementalLevel(0);
    SaveLoadManager::IncreaseIncrementalLevel(1);  // another upgrade changes nothing here
    r.Build();
    EXPECT_NEAR(r.attack->attackSpeed, c.attackSpeed, 1e-5f) << "level " << c.level;
  }
}

TEST(PlayerAttackBehaviour, AnimatorRunsFastDuringWindUpAndExtensionAndAtPunchSpeedOnTheWayBack) {
  Rig r;
  TestWorld& tw = r.tw;
  // Level 4 makes attackSpeed 1.7. Wind-up and extension then play at 1.25 x 1.7 = 2.125 and the
  // way back at the plain 1.7, far enough apart to tell which rate was used.
  for (int i = 0; i < 4; ++i) SaveLoadManager::IncreaseIncrementalLevel(0);
  r.Build();
  const std::vector<Sample> samples = Punch(tw, r, r.target->transform().position());
  ASSERT_FALSE(samples.back().active) << "the punch ends";
  int windUp = 0, extension = 0, retraction = 0;
  for (const Sample& s : samples) {
    // The closing sample has no bow any more and would otherwise be counted as wind-up.
    if (!s.active) continue;
    if (!s.bowSet) {
      ++windUp;
      EXPECT_NEAR(s.animatorSpeed, 2.125f, 1e-5f) << "wind-up at " << s.time;
    } else if (s.rightCollider) {
      ++extension;
      EXPECT_NEAR(s.animatorSpeed, 2.125f, 1e-5f) << "extension at " << s.time;
    } else {
      ++retraction;
      EXPECT_NEAR(s.animatorSpeed, 1.7f, 1e-5f) << "retraction at " << s.time;
    }
  }
  // Without these counts a phase that never occurred would pass unnoticed, as its expectations
  // would never run.
  EXPECT_GT(windUp, 0);
  EXPECT_GT(extension, 0);
  EXPECT_GT(retraction, 0);
  EXPECT_FLOAT_EQ(r.animator->GetLayerWeight(PlayerAttackBehaviour::kAttackLayer), 0.f);
}

TEST(PlayerAttackBehaviour, APunchOpensTheAttackLayerAndFiresTheTriggerAtOnce) {
  Rig r;
  r.Build();
  // No frame runs between this call and the checks, so the layer weight, the trigger, the hand and
  // the speed must all be set in the coroutine's first step. The speed is 1.25 x 1.5 = 1.875.
  r.runner->StartCoroutine(r.attack->SetTargetEnum({0, 1, 6}));
  EXPECT_TRUE(r.attack->isAttackActive);
  EXPECT_FLOAT_EQ(r.animator->GetLayerWeight(PlayerAttackBehaviour::kAttackLayer), 1.f);
  EXPECT_TRUE(r.animator->GetTrigger(PlayerAttackBehaviour::kAttackTrigger));
  EXPECT_FALSE(r.animator->GetBool(PlayerAttackBehaviour::kIsLeftBool));
  EXPECT_NEAR(r.animator->GetFloat(PlayerAttackBehaviour::kAttackSpeedFloat), 1.875f, 1e-5f);
  EXPECT_FALSE(r.attack->xFunc) << "no bow during the wind-up";
}

// The wind-up waits punchAnimDelay / s, the extension runs t up at s × 4.5 a second and the retraction back at
// attackSpeed × 3.5, with s = 1.25 × attackSpeed: a faster arm shortens all three, a longer delay only the first.
TEST(PlayerAttackBehaviour, ThreePhasesLastTheirDesignedTimesAtEverySpeed) {
  // The first row works out as s = 1.25 x 1.5 = 1.875, a wind-up of 0.3 / 1.875 = 0.16 s, an
  // extension of 1 / 8.4375 = 0.119 s and a retraction of 1 / 5.25 = 0.190 s.
  struct Case {
    int speedLevel;  // incremental upgrade 0
    float punchAnimDelay;
    double windUp, extension, retraction;  // seconds
  };
  const Case cases[] = {
      {0, 0.3f, 0.3 / 1.875, 1.0 / (1.875 * 4.5), 1.0 / (1.5 * 3.5)},
      {0, 0.6f, 0.6 / 1.875, 1.0 / (1.875 * 4.5), 1.0 / (1.5 * 3.5)},
      {4, 0.3f, 0.3 / 2.125, 1.0 / (2.125 * 4.5), 1.0 / (1.7 * 3.5)},
      {10, 0.1f, 0.1 / 2.5, 1.0 / (2.5 * 4.5), 1.0 / (2.0 * 3.5)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.speedLevel) + ", delay " + std::to_string(c.punchAnimDelay));
    Rig r;
    TestWorld& tw = r.tw;
    for (int i = 0; i < c.speedLevel; ++i) SaveLoadManager::IncreaseIncrementalLevel(0);
    r.Build({.punchAnimDelay = c.punchAnimDelay});
    const double frame = 1.0 / 300.0;  // fine frames so the phase edges land close to their times
    const std::vector<Sample> samples = Punch(tw, r, r.target->transform().position(), frame);
    const double begin = samples.front().time;
    double extensionAt = -1, retractionAt = -1;
    for (const Sample& s : samples) {
      if (extensionAt < 0 && s.bowSet) extensionAt = s.time;
      // The collider is off during the wind-up too, so a missing collider marks the retraction
      // only once the bow is set.
      if (retractionAt < 0 && s.bowSet && !s.rightCollider) retractionAt = s.time;
    }
    // At level 0 one frame moves t by 1.875 x 4.5 / 300 = 0.028, so the extension can overshoot 1
    // by that much. Running it back costs up to 0.028 / 5.25 = 0.005 s more, which the
    // retraction's tolerance of 0.01 s has room for.
    const double end = samples.back().time;
    ASSERT_GT(extensionAt, 0);
    ASSERT_GT(retractionAt, 0);
    // A phase edge is seen only at the end of a frame, so each measured time can be off by a
    // frame; two frames are about 0.007 s.
    EXPECT_NEAR(extensionAt - begin, c.windUp, 2 * frame) << "wind-up";
    EXPECT_NEAR(retractionAt - extensionAt, c.extension, 2 * frame) << "extension";
    // The retraction starts from t slightly above 1.
    EXPECT_NEAR(end - retractionAt, c.retraction, 0.01) << "retraction";
  }
}

TEST(PlayerAttackBehaviour, ConsecutivePunchesAlternateHandsAndIsLeftNamesTheLeftHand) {
  for (bool startRight : {true, false}) {
    Rig r;
    TestWorld& tw = r.tw;
    r.Build({.startRight = startRight});
    r.gm->gamestate = State::InGame;
    std::vector<bool> rightHands;
    bool wasActive = false, rightOut = false, leftOut = false;
    // The loop ends on the frame where the fourth punch begins, so the collider check at the end
    // of a punch covers the first three.
    for (int i = 0; i < 120 && rightHands.size() < 4; ++i) {
      tw.Frame();
      const Sample s = Observe(r);
      // A punch is counted when the active flag turns on, which relies on at least one idle frame
      // being seen between two punches.
      if (s.active && !wasActive) {
        rightHands.push_back(r.attack->isRightHand);
        EXPECT_EQ(s.isLeft, !r.attack->isRightHand);
        // Cleared before this frame's colliders are added below, so a fist seen in the last punch
        // does not count for the new one.
        rightOut = leftOut = false;
      }
      rightOut |= s.rightCollider;
      leftOut |= s.leftCollider;
      if (!s.active && wasActive) {
        // Only the punching hand's fist went out.
        EXPECT_EQ(rightOut, rightHands.back());
        EXPECT_EQ(leftOut, !rightHands.back());
      }
      wasActive = s.active;
    }
    ASSERT_EQ(rightHands.size(), 4u);
    EXPECT_EQ(rightHands, (std::vector<bool>{startRight, !startRight, startRight, !startRight}));
  }
}

TEST(PlayerAttackBehaviour, PunchesOnlyWhileTheLevelRunsAndFinishesTheRunningOne) {
  Rig r;
  TestWorld& tw = r.tw;
  r.Build();
  tw.Seconds(1);
  EXPECT_FALSE(r.attack->isAttackActive) << "no punch before the run starts";
  r.gm->gamestate = State::InGame;
  tw.Frame();
  EXPECT_TRUE(r.attack->isAttackActive);
  // Eight frames must still fall inside the punch, which at level 0 with the default delay lasts
  // about 0.16 + 0.12 + 0.19 = 0.47 s.
  tw.Frames(8);
  ASSERT_TRUE(r.attack->isAttackActive) << "mid-punch";
  r.gm->gamestate = State::NextGame;
  tw.Seconds(1);
  EXPECT_FALSE(r.attack->isAttackActive) << "the running punch completes";
  // Checked on every frame, because a whole punch could begin and end between two checks a second
  // apart.
  for (int i = 0; i < 60; ++i) {
    tw.Frame();
    ASSERT_FALSE(r.attack->isAttackActive) << "no new punch once the run is over";
  }
  EXPECT_EQ(r.right->armBones.back()->localScale(), kBoneScale);
  EXPECT_FLOAT_EQ(r.animator->GetLayerWeight(PlayerAttackBehaviour::kAttackLayer), 0.f);
}

TEST(PlayerAttackBehaviour, DisabledArmsStopPunchingButAPunchRunByAnotherOwnerCompletes) {
  Rig r;
  TestWorld& tw = r.tw;
  r.Build();
  r.gm->gamestate = State::InGame;
  // Switching the component off stops the punches it starts itself. The coroutine handed to the
  // runner below belongs to the runner, so it still runs to its end.
  r.attack->SetEnabled(false);
  tw.Seconds(1);
  EXPECT_FALSE(r.attack->isAttackActive);
  const std::vector<Sample> samples = Punch(tw, r, {0.4f, 1, 6});
  EXPECT_FALSE(samples.back().active);
  EXPECT_GT(samples.size(), 5u);
}

// InGame alone must not set an enemy's arms going, though a punch given from outside still plays
// through all its phases. Neither fist's collider comes on in any sample, and the right fist ends
// at the recorded scale.
TEST(PlayerAttackBehaviour, EnemyArmsNeverPunchByThemselvesNorSwell) {
  Rig r;
  TestWorld& tw = r.tw;
  r.Build({.side = SoldierSide::Enemy, .isEnemy = true});
  r.gm->gamestate = State::InGame;
  for (int i = 0; i < 90; ++i) {
    tw.Frame();
    ASSERT_FALSE(r.attack->isAttackActive) << "frame " << i;
  }
  const std::vector<Sample> samples = Punch(tw, r, {0.f, 1.f, -4.f});
  ASSERT_FALSE(samples.back().active) << "the punch it was given completes";
  for (const Sample& s : samples) {
    EXPECT_FALSE(s.rightCollider);
    EXPECT_FALSE(s.leftCollider);
  }
  EXPECT_EQ(r.right->armBones.back()->localScale(), kBoneScale);
}

struct ReturnCase {
  const char* name;
  SoldierSide side;
  Vector3 aim;
  bool returnsToAim;  // else to one unit in front of (player) or behind (enemy) the character
};

TEST(PlayerAttackBehaviour, RetractionComesBackFromTheReturnPoint) {
  // With the curve held at the middle the bow is zero, so the aim point runs on the straight line from
  // the animated hand to the return point.
  const std::vector<ReturnCase> cases = {
      {"player aim ahead", SoldierSide::Player, {0.2f, 1.f, 5.f}, true},
      {"player aim behind", SoldierSide::Player, {0.2f, 1.f, -3.f}, false},
      {"enemy aim behind", SoldierSide::Enemy, {0.2f, 1.f, -3.f}, true},
  };
  for (const ReturnCase& c : cases) {
    Rig r;
    TestWorld& tw = r.tw;
    r.Build({.side = c.side, .isEnemy = c.side == SoldierSide::Enemy,
             .curve = AnimationCurve::Constant(0, 1, 0.5f)});
    r.attack->transform().SetPosition({0.f, 0.f, 0.5f});
    const Vector3 own = r.attack->transform().position();
    const Vector3 inFront = own + Vector3(0, 0, 1);
    // The character stands at z = 0.5. A player's aim at z = 5 lies ahead and serves as the return
    // point itself; one at z = -3 lies behind, so the fist comes back from (0, 0, 1.5) instead.
    // For the enemy, z = -3 is a valid return point.
    const Vector3 expected = c.returnsToAim ? c.aim : inFront;
    const Vector3 other = c.returnsToAim ? inFront : c.aim;
    const Vector3 hand = r.right->handBone->position();
    const std::vector<Sample> samples = Punch(tw, r, c.aim);
    int checked = 0;
    for (const Sample& s : samples) {
      // Picks the retraction by its speed, since wind-up and extension play at 1.25 times
      // PunchSpeed(). The collider cannot tell the phases apart here, because an enemy's fist
      // never switches it on.
      if (!s.active || !s.bowSet || s.animatorSpeed != r.attack->PunchSpeed()) continue;
      // The punching arm's LateUpdate holds the height at 0.5; the line is compared in x and z.
      auto flat = [](Vector3 v) { return Vector3(v.x, 0, v.z); };
      const Vector3 toExpected = flat(expected - hand), toOther = flat(other - hand), got = flat(s.targetPos - hand);
      // A cross product near zero puts the aim point on the line through the hand and the return
      // point, and the dot product below rules out the far side of the hand.
      EXPECT_LT(glm::length(glm::cross(got, toExpected)), 1e-4f) << c.name << " at " << s.time;
      EXPECT_GE(glm::dot(got, toExpected), 0.f) << c.name;
      // Both candidate lines start at the hand and cannot be told apart close to it, so the wrong
      // one is ruled out only beyond half a unit.
      if (glm::length(got) > 0.5f) {
        EXPECT_GT(glm::length(glm::cross(got, toOther)), 1e-2f) << c.name;
      }
      ++checked;
    }
    // Makes sure the loop above really compared several retraction frames.
    EXPECT_GT(checked, 1) << c.name;
  }
}

struct SidewaysCase {
  bool rightHand;
  float curveValue;
  float sideways;  // along +x
};

TEST(PlayerAttackBehaviour, BowPushesTheAimTowardThePunchingSide) {
  const std::vector<SidewaysCase> cases = {
      {true, 0.25f, 0.05f}, {true, 0.75f, -0.05f}, {false, 0.25f, -0.05f}, {false, 0.75f, 0.05f}};
  for (const SidewaysCase& c : cases) {
    Rig r;
    TestWorld& tw = r.tw;
    r.Build({.startRight = c.rightHand, .curve = AnimationCurve::Constant(0, 1, c.curveValue)});
    PlayerArm& arm = c.rightHand ? *r.right : *r.left;
    const Vector3 shoulder = arm.armBone->position();
    // Aimed straight ahead of the shoulder, so any sideways shift is the bow's.
    const std::vector<Sample> samples = Punch(tw, r, {shoulder.x, 1.f, 6.f});
    int checked = 0;
    for (const Sample& s : samples) {
      // Only the extension counts: the bow is set and the collider of the punching hand is on.
      if (!s.bowSet || !(c.rightHand ? s.rightCollider : s.leftCollider)) continue;
      EXPECT_NEAR(s.targetPos.x - shoulder.x, c.sideways, 1e-5f) << (c.rightHand ? "right " : "left ") << c.curveValue;
      ++checked;
    }
    EXPECT_GT(checked, 0);
  }
}

TEST(PlayerAttackBehaviour, BowIsSizedByTheRightArmForBothHands) {
  struct Case {
    int rightBones;
    int leftBones;
    bool rightHand;
    float atZero;  // the bow profile at 0: (n / 2 rounded down) x 0.01
  };
  // The last two rows punch with the left hand while the arms differ in length. With 20 bones on
  // the right and 11 on the left the profile starts at 20 / 2 x 0.01 = 0.1, where the left arm's
  // own count would give 0.05.
  for (const Case& c : {Case{20, 20, true, 0.1f}, Case{11, 11, true, 0.05f}, Case{20, 11, false, 0.1f},
                        Case{11, 20, false, 0.05f}}) {
    Rig r;
    TestWorld& tw = r.tw;
    r.Build({.rightBones = c.rightBones, .leftBones = c.leftBones, .startRight = c.rightHand});
    r.runner->StartCoroutine(r.attack->SetTargetEnum({0, 1, 6}));
    while (!r.attack->xFunc && r.attack->isAttackActive) tw.Frame();
    ASSERT_TRUE(r.attack->xFunc);
    EXPECT_NEAR(r.attack->xFunc(0.f), c.atZero, 1e-6f);
    // The profile falls by 0.01 for each bone of distance, hence 0.03 less at 3.
    EXPECT_NEAR(r.attack->xFunc(3.f), c.atZero - 0.03f, 1e-6f);
    while (r.attack->isAttackActive) tw.Frame();
    EXPECT_FALSE(r.attack->xFunc) << "cleared at the end";
  }
}

TEST(PlayerAttackBehaviour, PunchingArmFollowsTheAimAtFistHeightWhileTheOtherFollowsTheAnimation) {
  Rig r;
  TestWorld& tw = r.tw;
  r.Build();
  r.runner->StartCoroutine(r.attack->SetTargetEnum({0.4f, 1.f, 6.f}));
  while (!r.attack->xFunc) tw.Frame();
  // Two more frames bring the aim point on its way, so the arm is checked in mid-stretch.
  tw.Frames(2);
  ASSERT_TRUE(r.attack->xFunc);
  const Vector3 pos = r.attack->targetPos;
  // The punch was aimed at y = 1, so the 0.5 shows that the punching arm overrides the height.
  EXPECT_FLOAT_EQ(pos.y, 0.5f);
  const Vector3 a = r.right->armBone->position();
  const Vector3 fist = r.right->armBones.back()->position();
  // The fist is bone 19 of 20: it sits 19/20 of the way to the aim, and its bow is read at 8, its
  // distance from bone 11 where the bow is widest.
  const Vector3 expected = a + (pos - a) * 0.95f + Vector3(r.attack->xFunc(8.f), 0, 0);
  EXPECT_NEAR(glm::length(fist - expected), 0.f, 1e-4f);
  // The resting arm sits on its animated joints.
  EXPECT_NEAR(glm::length(r.left->armBones[0]->position() - r.left->armBone->position()), 0.f, 1e-5f);
  // With 20 bones the forearm starts at bone 10, which therefore lies right on the forearm joint.
  EXPECT_NEAR(glm::length(r.left->armBones[10]->position() - r.left->forearmBone->position()), 0.f, 1e-5f);
}

// Zero or NaN would leave the time steps without progress and a negative speed would run them
// backwards. PunchSpeed() therefore falls back to kMinAttackSpeed, and the punch reaches its end.
TEST(PlayerAttackBehaviour, APunchFinishesEvenWhenGatesDroveTheSpeedToNothing) {
  for (float speed : {0.f, -2.f, 0.05f, std::numeric_limits<float>::quiet_NaN()}) {
    Rig r;
    TestWorld& tw = r.tw;
    r.Build();
    // Written after Build, since Start has already set the field by then.
    r.attack->attackSpeed = speed;
    EXPECT_FLOAT_EQ(r.attack->PunchSpeed(), PlayerAttackBehaviour::kMinAttackSpeed);
    const std::vector<Sample> samples = Punch(tw, r, {0.4f, 1.f, 6.f});
    EXPECT_FALSE(samples.back().active) << "speed " << speed;
    EXPECT_NEAR(samples.front().animatorSpeed, 1.25f * PlayerAttackBehaviour::kMinAttackSpeed, 1e-6f);
    // The floor applies only to the value PunchSpeed() returns, not to the stored field. NaN never
    // equals itself, so that case needs isnan.
    EXPECT_TRUE(std::isnan(speed) ? std::isnan(r.attack->attackSpeed) : r.attack->attackSpeed == speed)
        << "the field keeps what the gates made of it";
  }
}

// The runner owns the coroutine and lives on when the attack behaviour is destroyed, so the punch
// itself has to notice the loss and stop before it uses the behaviour again.
TEST(PlayerAttackBehaviour, PunchOutlivingItsArmsEndsQuietly) {
  Rig r;
  TestWorld& tw = r.tw;
  r.Build();
  r.runner->StartCoroutine(r.attack->SetTargetEnum({0.4f, 1.f, 6.f}));
  while (!r.right->handCollider->enabled() && r.attack->isAttackActive) tw.Frame();
  ASSERT_TRUE(r.right->handCollider->enabled()) << "the fist is out";
  Destroy(r.attack->gameObject());
  tw.Frame();
  // Taken one frame after Destroy, when the object is gone. The scale must then stay frozen at
  // whatever size the fist had reached.
  const Vector3 fistScale = r.right->armBones.back()->localScale();
  tw.Frames(30);
  // Nothing of the punch touches the arms once its behaviour is gone.
  EXPECT_EQ(r.right->armBones.back()->localScale(), fistScale);
  // The retraction that would switch the collider off never comes, so it stays on.
  EXPECT_TRUE(r.right->handCollider->enabled());
}

TEST(PlayerAttackBehaviour, GizmoIsAYellowSphereOfTheCheckRange) {
  Rig r;
  r.Build();
  r.attack->checkRange = 2.5f;
  r.attack->transform().SetPosition({1, 2, 3});
  // The line list is shared by all drawing, so lines from the Build frame have to go before the
  // gizmo's own are examined.
  DebugDraw::Clear();
  r.attack->OnDrawGizmos();
  // An empty list would let the loop below pass without checking anything.
  ASSERT_FALSE(DebugDraw::Lines().empty());
  for (const DebugLine& l : DebugDraw::Lines()) {
    EXPECT_EQ(l.color, (Color{1.f, 0.921569f, 0.015686f, 1.f}));
    // Each line must start on the sphere's surface, 2.5 units from the behaviour's position at (1,
    // 2, 3).
    EXPECT_NEAR(glm::length(l.from - Vector3(1, 2, 3)), 2.5f, 1e-4f);
  }
}

}  // namespace
