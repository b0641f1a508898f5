/*
 * Checks how GroundController scrolls the arrow materials: while the game state is InGame, offsetX
 * falls by the elapsed time divided by offsetSpeed, and the result goes to the materials, negated
 * for two of them. Most tests build a Ground rig, set the state, advance its TestWorld and read
 * the texture offsets back. The first frame applies the starting values, so a test that wants
 * another divisor must run one frame before setting it.
 */
#include "game/arm/GroundController.h"

#include "game/flow/GameManager.h"
#include "support/TestWorld.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace engine;
using testing_support::TestWorld;
using State = GameManager::GameState;

namespace {

struct Ground {
  TestWorld tw;
  GameManager* gm = nullptr;
  GroundController* ground = nullptr;

  // startOffset is stored before any frame runs, so the first frame finds it and all five
  // materials in place.
  explicit Ground(float startOffset = 0) {
    tw.EmptyScene();
    gm = &tw.scene().CreateObject("GameManager").AddComponent<GameManager>();
    ground = &tw.scene().CreateObject("Ground").AddComponent<GroundController>();
    ground->arrowMaterialBuff = std::make_shared<Material>("buff");
    ground->arrowMaterialBuff1 = std::make_shared<Material>("buff1");
    ground->arrowMaterialBuff2 = std::make_shared<Material>("buff2");
    ground->arrowMaterialBuff3 = std::make_shared<Material>("buff3");
    ground->arrowMaterial = std::make_shared<Material>("arrow");
    ground->offsetX = startOffset;
  }
  static Vector2 Offset(const MaterialRef& m) { return m->GetTextureOffset("_MainTex"); }
};

// The scroll runs along y only, so x must stay at 0. The material must not be null, since Offset
// dereferences it.
void ExpectOffset(const MaterialRef& m, float y, const char* which) {
  const Vector2 o = Ground::Offset(m);
  EXPECT_FLOAT_EQ(o.x, 0.f) << which;
  EXPECT_NEAR(o.y, y, 1e-4f) << which;
}

TEST(Ground, StartsWithEveryMaterialAtTheStartOffsetAndTheDivisorFour) {
  Ground g(0.3f);
  g.ground->offsetSpeed = 9;  // whatever the scene says
  g.tw.Frame();
  EXPECT_EQ(GroundController::instance.get(), g.ground);
  EXPECT_FLOAT_EQ(g.ground->offsetSpeed, 4.f);
  // At the start all five take the offset as it is, the reversed pair included.
  for (const MaterialRef* m : {&g.ground->arrowMaterialBuff, &g.ground->arrowMaterialBuff1,
                               &g.ground->arrowMaterialBuff2, &g.ground->arrowMaterialBuff3,
                               &g.ground->arrowMaterial})
    ExpectOffset(*m, 0.3f, (*m)->name.c_str());
  EXPECT_FLOAT_EQ(g.ground->arrowMaterial->mainTextureOffset.y, 0.3f) << "\"_MainTex\" is the main texture";
}

TEST(Ground, TwoSecondsOfRunningScrollHalfAUnitWithTheSidePairReversed) {
  Ground g;
  g.gm->gamestate = State::InGame;
  g.tw.Seconds(2.0);
  // With the divisor 4, two seconds make 2 / 4 = 0.5, taken off a start of 0.
  EXPECT_NEAR(g.ground->offsetX, -0.5f, 1e-4f);
  ExpectOffset(g.ground->arrowMaterial, -0.5f, "arrowMaterial");
  ExpectOffset(g.ground->arrowMaterialBuff, -0.5f, "arrowMaterialBuff");
  ExpectOffset(g.ground->arrowMaterialBuff1, 0.5f, "arrowMaterialBuff1");
  ExpectOffset(g.ground->arrowMaterialBuff2, 0.5f, "arrowMaterialBuff2");
  ExpectOffset(g.ground->arrowMaterialBuff3, -0.5f, "arrowMaterialBuff3");
}

TEST(Ground, TheDivisorTwoScrollsTwiceAsFast) {
  Ground g;
  g.gm->gamestate = State::InGame;
  // Startup sets the divisor to 4 in this frame; a 2 set any earlier would be overwritten.
  g.tw.Frame();
  g.ground->offsetSpeed = 2;
  const float before = g.ground->offsetX;
  g.tw.Frames(30);
  // 30 frames are one second, so the offset falls by 1 / 2 = 0.5.
  EXPECT_NEAR(g.ground->offsetX - before, -0.5f, 1e-4f);
}

TEST(Ground, ScrollsOnlyWhileTheRunIsOn) {
  for (State s : {State::Start, State::NextGame, State::GameOver}) {
    Ground g(0.1f);
    g.gm->gamestate = s;
    g.tw.Seconds(1.0);
    EXPECT_FLOAT_EQ(g.ground->offsetX, 0.1f) << static_cast<int>(s);
    // This material is one of the reversed pair, so even a scroll step of zero length would show,
    // by turning 0.1 into -0.1.
    ExpectOffset(g.ground->arrowMaterialBuff1, 0.1f, "untouched since the start");
  }
  Ground g;
  g.gm->gamestate = State::InGame;
  g.tw.Seconds(1.0);
  g.gm->gamestate = State::NextGame;
  const float stopped = g.ground->offsetX;
  g.tw.Seconds(1.0);
  EXPECT_FLOAT_EQ(g.ground->offsetX, stopped) << "the arrows stop when the state leaves InGame";
  EXPECT_NEAR(stopped, -0.25f, 1e-4f);
}

TEST(Ground, WithoutAGameManagerNothingScrolls) {
  // The Ground rig is not used here because it brings a GameManager with it.
  TestWorld tw;
  tw.EmptyScene();
  GroundController& ground = tw.scene().CreateObject("Ground").AddComponent<GroundController>();
  ground.arrowMaterial = std::make_shared<Material>("arrow");
  tw.Seconds(1.0);
  EXPECT_FLOAT_EQ(ground.offsetX, 0.f);
}

TEST(Ground, AZeroDivisorHoldsTheArrowsInsteadOfThrowingThemToInfinity) {
  Ground g;
  g.gm->gamestate = State::InGame;
  g.tw.Frame();
  // Time divided by a float zero is infinite, and once in offsetX it would stay there, as each
  // frame adds to the last value.
  g.ground->offsetSpeed = 0;
  g.tw.Frames(10);
  EXPECT_TRUE(std::isfinite(g.ground->offsetX));
  EXPECT_TRUE(std::isfinite(Ground::Offset(g.ground->arrowMaterial).y));
}

TEST(Ground, AMissingMaterialLeavesTheOthersScrolling) {
  Ground g;
  g.ground->arrowMaterialBuff2 = nullptr;
  g.gm->gamestate = State::InGame;
  g.tw.Seconds(2.0);
  ExpectOffset(g.ground->arrowMaterialBuff3, -0.5f, "arrowMaterialBuff3");
}

}  // namespace
