// The autopilot on the game's real scenes, fed frame by frame as the program feeds it.
#include "Autopilot.h"

#include "engine/physics/Rigidbody.h"
#include "engine/store/Prefs.h"
#include "game/flow/GameManager.h"
#include "game/flow/InGameUI.h"
#include "game/run/Bomb.h"
#include "game/run/FallObjectController.h"
#include "game/run/FinishCube.h"
#include "game/run/Gold.h"
#include "game/run/Multiplier.h"
#include "../game/flow/LevelFlowFixture.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace engine;
using testing_support::LevelFlow;

namespace {

// Arms at the top punch-speed upgrade knock a cube back further between two punches than it slides: a cube
// the character stands in front of hovers at the edge of their reach. With one cube left on the track, the
// pilot must step out of its way so that it falls and ends the run; standing in front of it, the level would
// end only by the fall zone's ten-second hold, with the cube still on the track.
TEST(Autopilot, StepsOutOfTheWayOfACubeTheArmsHoldOff) {
  LevelFlow f;
  Prefs::SetInt("incremental1", 30);
  f.Launch();
  app::Autopilot pilot(1);
  auto frame = [&] {
    pilot.FeedInput(f.tw.world());
    f.tw.Frame();
  };
  // Until the finish zone shows.
  for (int i = 0; i < 40 * 30 && !(InGameUI::instance && InGameUI::instance->finishObject &&
                                   InGameUI::instance->finishObject->activeInHierarchy());
       ++i)
    frame();
  ASSERT_TRUE(InGameUI::instance->finishObject->activeInHierarchy());

  // One cube is left, in the lane the character stands in, and nothing else comes down the track (a gate
  // the arms hold off would hover there too, growing with every punch, and the pilot would stay for it).
  for (Multiplier* gate : SceneManager::GetActiveScene().FindObjectsOfType<Multiplier>()) gate->gameObject().SetActive(false);
  for (Bomb* bomb : SceneManager::GetActiveScene().FindObjectsOfType<Bomb>()) bomb->gameObject().SetActive(false);
  for (Gold* gold : SceneManager::GetActiveScene().FindObjectsOfType<Gold>()) gold->gameObject().SetActive(false);
  std::vector<FinishCube*> cubes = SceneManager::GetActiveScene().FindObjectsOfType<FinishCube>(true);
  ASSERT_GE(cubes.size(), 2u);
  const float playerX = GameManager::instance->Player->transform().position().x;
  FinishCube* kept = nullptr;
  for (FinishCube* cube : cubes) {
    if (!kept && std::fabs(cube->transform().position().x - playerX) < 0.5f)
      kept = cube;
    else
      cube->gameObject().SetActive(false);
  }
  ASSERT_NE(kept, nullptr) << "a cube in the character's lane (x " << playerX << ")";

  FallObjectController* fall = SceneManager::GetActiveScene().FindObjectOfType<FallObjectController>();
  ASSERT_NE(fall, nullptr);
  int heldFrames = 0;  // the cube at the edge of the arms' reach
  for (int i = 0; i < 60 * 30 && fall->count == 0; ++i) {
    frame();
    const float ahead = kept->transform().position().z - GameManager::instance->Player->transform().position().z;
    heldFrames += ahead > 9.f && ahead < 15.f;
  }
  ASSERT_EQ(fall->count, 1) << "the run ended";
  EXPECT_GT(heldFrames, 3 * 30) << "the arms held the cube off while the character stood in front of it";
  const Rigidbody* body = kept->transform().GetChild(FinishCube::kBodyChild).gameObject().GetComponent<Rigidbody>();
  EXPECT_FALSE(body->isKinematic()) << "it was let pass and fell, not held off until the fall zone's hold";
  EXPECT_LT(kept->transform().position().z, GameManager::instance->Player->transform().position().z);
}

}  // namespace
