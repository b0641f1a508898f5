/*
 * Checks the contact rules in the real level instead of a bare track. The first test launches the
 * game and compares the placed pickups and the player's contact parts with the level data file.
 * The second presses the start button, puts an extra gate ahead of the player and follows it until
 * it is collected, reading the arm's speed, the stored year and the popup text. Launch has to come
 * first, because the manager and the player are reached through the active scene.
 */
#include "engine/anim/Animator.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/ui/Text.h"
#include "game/arm/CameraShake.h"
#include "game/arm/PlayerAttackBehaviour.h"
#include "game/flow/GameManager.h"
#include "game/run/Bomb.h"
#include "game/run/BuffDetection.h"
#include "game/run/Gold.h"
#include "game/run/Multiplier.h"
#include "game/run/PlayerDetection.h"
#include "game/run/YearManager.h"
#include "game/scenes/GatePrefab.h"
#include "game/scenes/LevelData.h"
#include "../flow/LevelFlowFixture.h"

#include <gtest/gtest.h>
#include <fmt/format.h>

using namespace engine;
using testing_support::LevelFlow;

namespace {

TEST(ContactsLevel, TheLevelPlacesItsPickupsAndThePlayersContactVolumes) {
  LevelFlow f;
  f.Launch();
  const LevelData level = LevelData::Load(testing_support::AssetsDir() / "levels" / "level1.json");
  Scene& s = SceneManager::GetActiveScene();
  const std::vector<Bomb*> bombs = s.FindObjectsOfType<Bomb>();
  const std::vector<Gold*> golds = s.FindObjectsOfType<Gold>();
  // The sizes are asserted before the loop below uses one index for both lists. The loop also
  // relies on the scene returning bombs in the order in which the file lists them.
  ASSERT_EQ(bombs.size(), level.bombs.size());
  ASSERT_EQ(golds.size(), level.golds.size());
  // An empty level would let the loop pass without checking a single bomb.
  ASSERT_FALSE(bombs.empty());
  for (size_t i = 0; i < bombs.size(); ++i) {
    EXPECT_EQ(bombs[i]->gameObject().tag(), "Bomb");
    EXPECT_NEAR(bombs[i]->transform().position().z, level.bombs[i].z, 1e-4f);
    EXPECT_NEAR(bombs[i]->transform().position().x, level.bombs[i].x, 1e-4f);
    EXPECT_EQ(bombs[i]->transform().Find("Detection")->gameObject().tag(), "Detection");
    EXPECT_EQ(bombs[i]->transform().Find("Collect")->gameObject().tag(), "Collect");
    EXPECT_TRUE(bombs[i]->buffParticle);
  }
  for (Gold* g : golds) EXPECT_EQ(g->gameObject().tag(), "Gold");

  GameManager* gm = GameManager::instance.get();
  ASSERT_NE(gm, nullptr);
  SceneObject* player = gm->Player.get();
  ASSERT_NE(player, nullptr);
  PlayerDetection* detection = player->GetComponentInChildren<PlayerDetection>();
  ASSERT_NE(detection, nullptr);
  EXPECT_NE(player->GetComponentInChildren<BuffDetection>(), nullptr);
  EXPECT_TRUE(detection->camShake);
  EXPECT_TRUE(detection->characterSkinned);
  EXPECT_TRUE(detection->playerAnim);
  // Gates and bombs each use up a popup when collected, so the pool must cover them all. Gold is
  // left out of the sum because it takes none.
  EXPECT_GE(detection->Text.size(), level.gates.size() + level.bombs.size());
  for (const Ref<SceneObject>& popup : detection->Text) EXPECT_FALSE(popup->activeSelf());
  EXPECT_TRUE(gm->goldParticle);
}

TEST(ContactsLevel, AfterTheTapAGateInFrontOfThePlayerIsCaughtFliesInAndLands) {
  LevelFlow f;
  f.Launch();
  f.Press("StartLevel");
  GameManager* gm = GameManager::instance.get();
  ASSERT_EQ(gm->gamestate, GameManager::GameState::InGame);
  PlayerAttackBehaviour* attack = gm->A.get();
  ASSERT_NE(attack, nullptr);
  PlayerDetection* detection = gm->Player->GetComponentInChildren<PlayerDetection>();
  ASSERT_NE(detection, nullptr);
  // Popups are used from the front and then leave the list, so the one this gate will use has to
  // be remembered before the catch.
  const Ref<SceneObject> popup = detection->Text.front();
  // Both values are noted after the start and before the gate exists, so the differences below
  // come from what happens on its way in and at its landing.
  const float speedBefore = attack->attackSpeed;
  const int32_t yearsBefore = YearManager::GetYear();

  LevelData::Gate placement;
  // Taking the player's own x puts the gate straight ahead, so it meets the contact volumes
  // without any steering.
  placement.x = gm->Player->transform().position().x;
  placement.z = 8.f;
  placement.setByHand = true;
  placement.kind = DoorState::PunchRate;
  placement.value = 6;
  placement.step = 1;
  Multiplier& gate = BuildGate(SceneManager::GetActiveScene(), placement, "Ahead");
  const Ref<Multiplier> alive = &gate;
  f.tw.Frame();
  ASSERT_TRUE(gate.isSlide);

  // Deactivation marks the collection. The limit of 300 frames keeps a gate that is never
  // collected from hanging the test; the active check below then fails.
  for (int i = 0; i < 300 && gate.gameObject().activeSelf(); ++i) f.tw.Frame();
  // The gate must still exist, only switched off, because its value and its collider are read
  // afterwards.
  ASSERT_TRUE(alive);
  EXPECT_FALSE(gate.gameObject().activeSelf()) << "collected at the player";
  // Punches on the way may have raised the value; what landed is the value it reached.
  const int32_t v = gate.textValue;
  EXPECT_GE(v, 6);
  // The gain is proportional to the landed value: a gate that arrives at 8 adds 8 times
  // kPunchRatePerPoint to the earlier speed.
  EXPECT_NEAR(attack->attackSpeed, speedBefore + v * PlayerDetection::kPunchRatePerPoint, 1e-4f);
  // A punch rate gate changes only the arm, so the stored year must stay as it was.
  EXPECT_EQ(YearManager::GetYear(), yearsBefore);
  ASSERT_TRUE(popup);
  EXPECT_TRUE(popup->activeSelf());
  EXPECT_EQ(popup->transform().GetChild(0).GetChild(0).gameObject().GetComponent<Text>()->text,
            fmt::format("+{} Punch Rate", v));
  EXPECT_FALSE(gate.GetComponent<BoxCollider>()->enabled()) << "it went through the buff zone";
  EXPECT_TRUE(gm->greenBuff->isPlaying());
}

}  // namespace
