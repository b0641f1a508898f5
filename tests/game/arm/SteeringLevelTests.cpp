// The steering, ground, hand and camera parts as the real level scenes build them.
#include "engine/anim/Animator.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraRig.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Image.h"
#include "game/arm/CameraShake.h"
#include "game/arm/FinishManager.h"
#include "game/arm/GroundController.h"
#include "game/arm/HandController.h"
#include "game/arm/MovementHandler.h"
#include "game/flow/LevelFlowFixture.h"
#include "game/scenes/GameAssets.h"

#include <gtest/gtest.h>

using namespace engine;
using testing_support::LevelFlow;

namespace {

// Throws instead of returning null, so a missing or inactive object ends the test with its name in
// the message rather than with a null dereference in the caller.
SceneObject& Find(const std::string& name) {
  SceneObject* o = SceneManager::GetActiveScene().Find(name);
  if (!o) throw std::runtime_error("no active object named " + name);
  return *o;
}

TEST(SteeringLevel, TheGroundScrollsTwiceAsFastOnceTheFinishShows) {
  LevelFlow f;
  f.Launch();
  GroundController* ground = GroundController::instance.get();
  ASSERT_NE(ground, nullptr);
  // offsetSpeed acts as a divisor: the offset falls by elapsed time / offsetSpeed, so 4 means a
  // quarter unit a second and the smaller value 2, expected after the reveal, means half a unit.
  EXPECT_FLOAT_EQ(ground->offsetSpeed, 4.f);
  const float atStart = ground->offsetX;
  f.tw.Seconds(1.0);
  EXPECT_FLOAT_EQ(ground->offsetX, atStart) << "the arrows wait for the tap";

  f.Press("StartLevel");
  f.tw.Seconds(29.8);
  EXPECT_FLOAT_EQ(ground->offsetSpeed, 4.f);
  // 29.8 s at a quarter unit a second is about -7.45. The tolerance of 0.02 equals 0.08 s of
  // scrolling, which leaves room for a few frames around the tap.
  EXPECT_NEAR(ground->offsetX - atStart, -29.8f / 4.f - 1.f / 120.f, 0.02f);
  // Takes the run from 29.8 s to 30.1 s after the tap, across the moment the finish appears.
  f.tw.Seconds(0.3);
  ASSERT_TRUE(f.ui().finishObject->activeSelf());
  EXPECT_FLOAT_EQ(ground->offsetSpeed, 2.f);
  const float atReveal = ground->offsetX;
  f.tw.Seconds(1.0);
  EXPECT_NEAR(ground->offsetX - atReveal, -0.5f, 1e-3f);
  // The five arrow materials are the track's own, shared by its renderers.
  ASSERT_NE(ground->arrowMaterial, nullptr);
  EXPECT_NEAR(ground->arrowMaterial->GetTextureOffset("_MainTex").y, ground->offsetX, 1e-6f);
  // This material gets the same offset with the opposite sign.
  EXPECT_NEAR(ground->arrowMaterialBuff1->GetTextureOffset("_MainTex").y, -ground->offsetX, 1e-6f);
  EXPECT_EQ(ground->GetComponent<MeshRenderer>()->sharedMaterial(), ground->arrowMaterial);
}

TEST(SteeringLevel, TheFinishZoneRegistersItsManagerWhenItShows) {
  LevelFlow f;
  f.Launch();
  // The finish object is still inactive here, so its manager has not registered yet.
  EXPECT_EQ(FinishManager::instance.get(), nullptr);
  f.Press("StartLevel");
  f.tw.Seconds(30.2);
  ASSERT_NE(FinishManager::instance.get(), nullptr);
  // Compares addresses: the manager has to sit on the very object the UI reveals, not on another
  // one like it.
  EXPECT_EQ(&FinishManager::instance->gameObject(), f.ui().finishObject.get());
}

TEST(SteeringLevel, TheCharacterSteersBeforeTheTapWithinTheTunedRange) {
  LevelFlow f;
  f.Launch();
  // The expected values come from the same asset files as the level, so retuning the steering does
  // not break this test. The settings are copied out because the loaded assets are released after
  // this statement.
  const SteeringConfig tune = GameAssets::Load(testing_support::AssetsDir(), SpriteCatalog::LoadFrom(testing_support::AssetsDir()))->steering;
  SceneObject& player = *GameManager::instance->Player;
  MovementHandler* steering = player.GetComponent<MovementHandler>();
  ASSERT_NE(steering, nullptr);
  EXPECT_EQ(steering->player.get(), &player.transform());
  EXPECT_FLOAT_EQ(steering->swerveSpeed, tune.swerveSpeed);

  const float width = static_cast<float>(Screen::width());
  const float x0 = player.transform().position().x;
  // The press gets a frame of its own, so that the drag is measured from the screen centre and not
  // from wherever the pointer was before.
  f.tw.PointerDown(width * 0.5f, 100);
  f.tw.Frame();
  const float drag = width * 0.02f;  // a fiftieth of the screen: a fifth of swerveSpeed
  f.tw.PointerMove(width * 0.5f + drag, 100);
  f.tw.Frame();
  // The shift is ten times the dragged fraction of the width, times swerveSpeed: 0.02 gives 0.2,
  // so a speed of 1.5 would move the character by 0.3.
  EXPECT_NEAR(player.transform().position().x - x0, tune.swerveSpeed * 0.2f, 1e-4f);
  // A sweep from the right edge to the left is far longer than the range allows, so the character
  // has to stop exactly at swerveRangeMin.
  f.tw.PointerMove(width, 100);
  f.tw.Frame();
  f.tw.PointerMove(0, 100);
  f.tw.Frame();
  EXPECT_FLOAT_EQ(player.transform().position().x, tune.swerveRangeMin);
  f.tw.PointerUp();
  f.tw.Frame();
}

TEST(SteeringLevel, TheRunCameraFollowsTheCharacterAndCanShake) {
  LevelFlow f;
  f.Launch();
  SceneObject& player = *GameManager::instance->Player;
  CameraRig* rig = Find("RunCamera").GetComponent<CameraRig>();
  ASSERT_NE(rig, nullptr);
  ASSERT_NE(Find("RunCamera").GetComponent<CameraShake>(), nullptr);
  EXPECT_EQ(rig->follow.get(), &player.transform());
  // Taken before the character is moved, as the distance the camera has to restore once its
  // damping has settled; three seconds are allowed for that.
  const Vector3 offset = rig->basePosition() - player.transform().position();
  player.transform().SetPosition(player.transform().position() + Vector3(1.5f, 0, 0));
  f.tw.Seconds(3.0);
  EXPECT_NEAR(rig->basePosition().x - player.transform().position().x, offset.x, 1e-3f);

  CameraShake& shake = *Find("RunCamera").GetComponent<CameraShake>();
  // The first argument ends up as the noise frequency and the second is the length in seconds. The
  // gains are checked before any frame runs, so the coroutine has to set them in its first step,
  // during StartCoroutine.
  f.ui().StartCoroutine(shake._ProcessShake(10, 0.15f));
  EXPECT_FLOAT_EQ(rig->noise.amplitudeGain, 1.f);
  EXPECT_FLOAT_EQ(rig->noise.frequencyGain, 10.f);
  // 0.2 s is just past the 0.15 s shake, so the amplitude has to be back at zero.
  f.tw.Seconds(0.2);
  EXPECT_FLOAT_EQ(rig->noise.amplitudeGain, 0.f);
}

TEST(SteeringLevel, TheCursorHandFollowsTheFingerWithoutCatchingPresses) {
  LevelFlow f;
  f.Launch();
  SceneObject& hand = Find("CursorHand");
  HandController* controller = hand.GetComponent<HandController>();
  ASSERT_NE(controller, nullptr);
  // With raycastTarget on, the hand's image would take every press, since it always lies under the
  // finger.
  EXPECT_FALSE(hand.GetComponent<Image>()->raycastTarget);
  EXPECT_FALSE(f.tw.world().input().cursorVisible) << "the hand stands in for the system pointer";

  f.tw.PointerMove(320, 700);
  f.tw.Frame();
  // The hand's world position equals the pointer's pixel position, with no scaling in between.
  EXPECT_NEAR(hand.transform().position().x, 320.f, 0.01f);
  EXPECT_NEAR(hand.transform().position().y, 700.f, 0.01f);
  EXPECT_FLOAT_EQ(hand.transform().position().z, 0.f);

  // The hand lies over the start panel's centre, yet the press still lands on the panel.
  f.Press("StartLevel");
  EXPECT_EQ(GameManager::instance->gamestate, GameManager::GameState::InGame);
  EXPECT_FALSE(hand.GetComponent<Animator>()->GetBool("isHolding")) << "released again";
  f.tw.PointerDown(500, 500);
  f.tw.Frame();
  EXPECT_TRUE(hand.GetComponent<Animator>()->GetBool("isHolding"));
  f.tw.PointerUp();
  f.tw.Frame();
  EXPECT_FALSE(hand.GetComponent<Animator>()->GetBool("isHolding"));
}

}  // namespace
