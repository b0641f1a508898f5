#include "game/arm/HandController.h"

#include "engine/anim/Animator.h"
#include "engine/render/Camera.h"
#include "support/TestWorld.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace engine;
using testing_support::TestWorld;

namespace {

struct Hand {
  TestWorld tw;
  Camera* uiCamera = nullptr;
  HandController* hand = nullptr;
  Animator* animator = nullptr;

  explicit Hand(bool hideMouse = false, bool sway = false, float intensity = 0, float smooth = 0) {
    tw.EmptyScene();
    SceneObject& cam = tw.scene().CreateObject("UICamera");
    uiCamera = &cam.AddComponent<Camera>();
    uiCamera->orthographic = true;
    uiCamera->orthographicSize = 960;
    cam.transform().SetPosition({540, 960, -100});
    SceneObject& picture = tw.scene().CreateObject("CursorHand");
    animator = &picture.AddComponent<Animator>();
    animator->AddBool("isHolding");
    hand = &picture.AddComponent<HandController>();
    hand->_animator = animator;
    hand->_hideMouse = hideMouse;
    hand->_swayActive = sway;
    hand->intensity = intensity;
    hand->smooth = smooth;
    hand->UICamera = uiCamera;
  }
  Vector3 position() const { return hand->transform().position(); }
};

TEST(CursorHand, SitsAtTheInterfacePointUnderThePointerOnThePlaneZZero) {
  Hand h;
  for (Vector2 p : {Vector2(300, 400), Vector2(0, 0), Vector2(1080, 1920), Vector2(777, 12)}) {
    h.tw.PointerMove(p.x, p.y);
    h.tw.Frame();
    const Vector3 expected = h.uiCamera->ScreenToWorldPoint(Vector3(p, 0));
    EXPECT_NEAR(h.position().x, expected.x, 1e-3f);
    EXPECT_NEAR(h.position().y, expected.y, 1e-3f);
    EXPECT_FLOAT_EQ(h.position().z, 0.f) << "the camera plane is at z = -100";
    // This camera maps one world unit to one pixel.
    EXPECT_NEAR(h.position().x, p.x, 1e-3f);
    EXPECT_NEAR(h.position().y, p.y, 1e-3f);
  }
}

TEST(CursorHand, IsHoldingFollowsTheFinger) {
  Hand h;
  h.tw.Frame();
  EXPECT_FALSE(h.hand->isHolding());
  EXPECT_FALSE(h.animator->GetBool("isHolding"));
  h.tw.PointerDown(200, 200);
  h.tw.Frame();
  EXPECT_TRUE(h.hand->isHolding());
  EXPECT_TRUE(h.animator->GetBool("isHolding"));
  h.tw.PointerMove(260, 240);
  h.tw.Frames(3);
  EXPECT_TRUE(h.animator->GetBool("isHolding")) << "held while dragging";
  h.tw.PointerUp();
  h.tw.Frame();
  EXPECT_FALSE(h.hand->isHolding());
  EXPECT_FALSE(h.animator->GetBool("isHolding"));
  h.tw.Tap(10, 10);  // down in one frame, up in the next
  EXPECT_FALSE(h.animator->GetBool("isHolding"));
}

TEST(CursorHand, HidesTheSystemPointerOnlyWhenAsked) {
  for (bool hide : {true, false}) {
    Hand h(hide);
    EXPECT_TRUE(h.tw.world().input().cursorVisible);
    h.tw.Frame();
    EXPECT_EQ(h.tw.world().input().cursorVisible, !hide);
  }
}

// The tilt keeps only the roll of origin x yaw(-a) x pitch(b); a horizontal or a vertical motion alone
// has no roll, a diagonal one has.
TEST(CursorHand, TiltsInTheScreenPlaneWithADiagonalMotion) {
  // smooth x delta time = 1: the blend lands on its target in one frame.
  Hand h(false, true, 1.f, 30.f);
  h.tw.PointerMove(500, 500);
  h.tw.Frame();
  h.tw.Frame();
  EXPECT_NEAR(std::fabs(h.hand->transform().localRotation().w), 1.f, 1e-6f) << "no motion, no tilt";

  h.tw.PointerMove(530, 500);  // horizontal only
  h.tw.Frame();
  EXPECT_NEAR(std::fabs(h.hand->transform().localRotation().w), 1.f, 1e-6f);

  h.tw.PointerMove(560, 530);  // 30 px right and 30 px up
  h.tw.Frame();
  const Quaternion q = h.hand->transform().localRotation();
  // yaw of -30 degrees then pitch of +30: the roll part is sin(15)^2; normalized with w = 1.
  const float s = std::sin(15.f * Mathf::Deg2Rad);
  const float z = s * s;
  const float n = std::sqrt(1 + z * z);
  EXPECT_NEAR(q.x, 0.f, 1e-6f);
  EXPECT_NEAR(q.y, 0.f, 1e-6f);
  EXPECT_NEAR(q.z, z / n, 1e-5f);
  EXPECT_NEAR(q.w, 1.f / n, 1e-5f);
}

TEST(CursorHand, TheTiltBlendsAtSmoothPerSecond) {
  Hand h(false, true, 1.f, 30.f);
  h.tw.PointerMove(500, 500);
  h.tw.Frames(2);  // the jump to the first pointer place tilts; a still frame sets it straight again
  ASSERT_NEAR(std::fabs(h.hand->transform().localRotation().w), 1.f, 1e-6f);
  h.hand->smooth = 6.f;  // 6 x 1/30 s: a fifth of the way each frame
  h.tw.PointerMove(530, 530);
  h.tw.Frame();
  const float s = std::sin(15.f * Mathf::Deg2Rad);
  const float z = 0.2f * (s * s);  // linear blend from identity, then normalized
  const float w = 1.f;
  const float n = std::sqrt(z * z + w * w);
  EXPECT_NEAR(h.hand->transform().localRotation().z, z / n, 1e-5f);
}

TEST(CursorHand, WithoutSwayTheRotationStays) {
  Hand h(false, false, 5.f, 30.f);
  h.hand->transform().SetLocalRotation(AngleAxis(10, {0, 0, 1}));
  const Quaternion before = h.hand->transform().localRotation();
  h.tw.PointerMove(500, 500);
  h.tw.Frame();
  h.tw.PointerMove(600, 650);
  h.tw.Frame();
  const Quaternion after = h.hand->transform().localRotation();
  EXPECT_NEAR(std::fabs(glm::dot(before, after)), 1.f, 1e-6f);
}

}  // namespace
