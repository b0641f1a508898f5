#include "game/arm/MovementHandler.h"

#include "support/TestWorld.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace engine;
using testing_support::TestWorld;

namespace {

struct Steering {
  TestWorld tw;
  SceneObject* character = nullptr;
  MovementHandler* handler = nullptr;

  explicit Steering(int screenWidth, float startX = 0, float rangeMin = -100, float rangeMax = 100,
                    float speed = 1) {
    tw.world().screenWidth = screenWidth;
    tw.EmptyScene();
    character = &tw.scene().CreateObject("Character");
    character->transform().SetPosition({startX, 0.5f, 3});
    handler = &tw.scene().CreateObject("Steering").AddComponent<MovementHandler>();
    handler->player = &character->transform();
    handler->swerveRangeMin = rangeMin;
    handler->swerveRangeMax = rangeMax;
    handler->swerveSpeed = speed;
    tw.Frame();
  }
  float x() const { return character->transform().position().x; }
};

// A drag across the whole screen moves the character 10 x swerveSpeed units, whatever the resolution.
TEST(Steering, ADragMovesByItsShareOfTheScreenWidth) {
  struct Case {
    int width;
    float speed;
    float dragPixels;
    float expectedMove;
  };
  for (const Case& c : {Case{1080, 1, 108, 1.f}, Case{2160, 1, 108, 0.5f}, Case{1080, 2, -54, -1.f},
                        Case{720, 0.5f, 720, 5.f}}) {
    Steering s(c.width, 0, -100, 100, c.speed);
    s.tw.PointerDown(400, 300);
    s.tw.Frame();
    s.tw.PointerMove(400 + c.dragPixels, 300);
    s.tw.Frame();
    EXPECT_NEAR(s.x(), c.expectedMove, 1e-5f) << c.width << " px wide, drag " << c.dragPixels;
  }
}

TEST(Steering, ADragInStepsAddsUpAndOnlyXChanges) {
  Steering s(1080);
  s.tw.PointerDown(100, 300);
  s.tw.Frame();
  for (float px : {154.f, 208.f, 262.f, 316.f}) {
    s.tw.PointerMove(px, 300 + px);  // vertical motion of the finger plays no part
    s.tw.Frame();
  }
  EXPECT_NEAR(s.x(), 2.f, 1e-5f);
  EXPECT_FLOAT_EQ(s.character->transform().position().y, 0.5f);
  EXPECT_FLOAT_EQ(s.character->transform().position().z, 3.f);
}

// The first frame of a press adds nothing, yet the clamp applies at once.
TEST(Steering, TheFirstFrameOfAPressOnlyClamps) {
  struct Case {
    float startX, rangeMin, rangeMax, expected;
  };
  for (const Case& c : {Case{5, -2, 2, 2}, Case{-7, -2, 2, -2}, Case{1.5f, -2, 2, 1.5f},
                        // A reversed range: the lower bound is tested first, so it wins.
                        Case{0, 2, 1, 2}, Case{3, 2, 1, 1}}) {
    Steering s(1080, c.startX, c.rangeMin, c.rangeMax);
    EXPECT_FLOAT_EQ(s.x(), c.startX) << "nothing moves before a press";
    s.tw.PointerDown(900, 300);  // far from the screen's middle: a W / 2 start would show
    s.tw.Frame();
    EXPECT_FLOAT_EQ(s.x(), c.expected) << "start " << c.startX << " range [" << c.rangeMin << ", " << c.rangeMax
                                       << "]";
    ASSERT_TRUE(s.handler->LastPos().has_value());
    EXPECT_FLOAT_EQ(*s.handler->LastPos(), 900.f);
  }
}

TEST(Steering, ADragStopsAtTheEdgesOfTheRange) {
  Steering s(1080, 0, -2, 2);
  s.tw.PointerDown(540, 300);
  s.tw.Frame();
  s.tw.PointerMove(1080, 300);  // +5 units wanted
  s.tw.Frame();
  EXPECT_FLOAT_EQ(s.x(), 2.f);
  s.tw.PointerMove(1026, 300);  // back 0.5 from the edge, not from where the drag would have been
  s.tw.Frame();
  EXPECT_NEAR(s.x(), 1.5f, 1e-5f);
}

TEST(Steering, WithoutAPressNothingMoves) {
  Steering s(1080, 0.25f, -2, 2);
  for (float px : {100.f, 700.f, 1000.f}) {
    s.tw.PointerMove(px, 200);
    s.tw.Frame();
  }
  EXPECT_FLOAT_EQ(s.x(), 0.25f);
  EXPECT_FALSE(s.handler->LastPos().has_value());
}

TEST(Steering, AfterTheReleaseMovesDoNothingAndTheNextPressStartsAfresh) {
  Steering s(1080);
  s.tw.PointerDown(500, 300);
  s.tw.Frame();
  s.tw.PointerMove(608, 300);
  s.tw.Frame();
  s.tw.PointerUp();
  s.tw.Frame();
  s.tw.PointerMove(1000, 300);
  s.tw.Frame();
  EXPECT_NEAR(s.x(), 1.f, 1e-5f);
  s.tw.PointerDown(100, 300);  // far from where the last drag ended: no jump
  s.tw.Frame();
  EXPECT_NEAR(s.x(), 1.f, 1e-5f);
  s.tw.PointerMove(46, 300);
  s.tw.Frame();
  EXPECT_NEAR(s.x(), 0.5f, 1e-5f);
}

// A finger already down when steering begins has no last position: it drags from the screen's middle,
// taken with whole-pixel division.
TEST(Steering, AFingerDownBeforeSteeringBeganDragsFromTheMiddle) {
  TestWorld tw;
  tw.world().screenWidth = 1081;
  tw.EmptyScene();
  SceneObject& character = tw.scene().CreateObject("Character");
  tw.PointerDown(648, 300);
  tw.Frame();  // the press went down before anyone steered
  MovementHandler& handler = tw.scene().CreateObject("Steering").AddComponent<MovementHandler>();
  handler.player = &character.transform();
  handler.swerveRangeMin = -100;
  handler.swerveRangeMax = 100;
  handler.swerveSpeed = 1;
  tw.Frame();
  EXPECT_NEAR(character.transform().position().x, (648.f - 540.f) * 10.f / 1081.f, 1e-5f);
}

TEST(Steering, AScreenWithoutWidthNeverThrowsTheCharacterAway) {
  Steering s(0, 0.5f, -2, 2);
  s.tw.PointerDown(10, 10);
  s.tw.Frame();
  s.tw.PointerMove(50, 10);
  s.tw.Frame();
  EXPECT_FLOAT_EQ(s.x(), 0.5f);
  EXPECT_TRUE(std::isfinite(s.x()));
}

TEST(Steering, ASwitchedOffHandlerNoLongerSteers) {
  Steering s(1080);
  s.tw.PointerDown(500, 300);
  s.tw.Frame();
  s.handler->SetEnabled(false);
  s.tw.PointerMove(608, 300);
  s.tw.Frame();
  EXPECT_FLOAT_EQ(s.x(), 0.f);
}

}  // namespace
