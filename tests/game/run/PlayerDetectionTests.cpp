/*
 * Builds gates, bombs and gold right on the player, runs a frame so that the contact happens, and
 * checks what the player's side did with it. A contact changes stored years, attack speed or
 * coins, and gates and bombs also take a popup from the front of the detection's list. The first
 * ContactTrack argument sets how many popups there are and the second the stored years. Objects
 * are built after the track, and their effects are read only once a frame has run.
 */
#include "engine/render/ParticleSystem.h"
#include "engine/store/Prefs.h"
#include "engine/ui/Text.h"
#include "game/economy/SaveLoadManager.h"
#include "game/run/Bomb.h"
#include "game/run/Gold.h"
#include "game/run/Multiplier.h"
#include "ContactTrack.h"

#include <gtest/gtest.h>

using namespace engine;
using contacts_test::ContactTrack;

namespace {

bool SameColor(const Color& a, const Color& b) {
  return std::abs(a.r - b.r) < 1e-4f && std::abs(a.g - b.g) < 1e-4f && std::abs(a.b - b.b) < 1e-4f &&
         std::abs(a.a - b.a) < 1e-4f;
}

// Which hand model the year manager shows on the left (-1: none).
int ShownHand(const YearManager& years) {
  // Returns the first active model and does not check that the rest are hidden.
  for (size_t i = 0; i < years.leftHand.size(); ++i)
    if (years.leftHand[i]->activeSelf()) return static_cast<int>(i);
  return -1;
}

struct GateCase {
  DoorState kind;
  int32_t value;
  std::string popup;
  Color color;
  // Added to a starting attack speed of 1, at 0.015 per point of value: -7 * 0.015 = -0.105.
  float speedChange;
  int32_t yearsAfter;  // from 130 stored years
  int64_t coins;
};

TEST(PlayerContact, AGateCollectedAtThePlayerAppliesItsValueShowsItsPopupAndIsRemoved) {
  const Color red{1, 0, 0, 1};
  const Color green{0, 1, 0, 1};
  const GateCase cases[] = {
      {DoorState::PunchRate, -7, "-7 Punch Rate", red, -0.105f, 130, 0},
      {DoorState::PunchRate, 7, "+7 Punch Rate", green, 0.105f, 130, 0},
      {DoorState::PunchRate, 0, "+0 Punch Rate", green, 0.f, 130, 0},
      {DoorState::PunchRate, -20, "-20 Punch Rate", red, -0.3f, 130, 0},
      {DoorState::PunchRate, 19, "+19 Punch Rate", green, 0.285f, 130, 0},
      {DoorState::Year, -7, "-7 Year", red, 0.f, 123, 0},
      {DoorState::Year, -5, "-5 Year", red, 0.f, 125, 0},
      {DoorState::Year, 80, "+80 Year", green, 0.f, 210, 0},
      {DoorState::Gold, 25, "+25 Gold", green, 0.f, 130, 25},
  };
  for (const GateCase& c : cases) {
    SCOPED_TRACE(c.popup);
    ContactTrack t(4, 130);
    // 130 / 100 drops the remainder and gives model 1. Of the cases only +80 crosses a hundred, to
    // 210 years and model 2, so it alone proves that the model changes.
    ASSERT_EQ(ShownHand(*t.years), 1);
    // Held before the contact, because a popup leaves the list when it is used and could not be
    // found there afterwards.
    const Ref<SceneObject> popup = t.detection->Text.front();
    Multiplier& gate = BuildGate(t.tw.scene(), ContactTrack::GatePlacement({0, 0, 0}, c.kind, c.value));
    t.tw.Frame();

    EXPECT_NEAR(t.attack->attackSpeed, 1.f + c.speedChange, 1e-5f);
    EXPECT_EQ(YearManager::GetYear(), c.yearsAfter);
    EXPECT_EQ(ShownHand(*t.years), c.yearsAfter / 100) << "the hand model follows the new years";
    EXPECT_EQ(t.Coins(), c.coins);
    EXPECT_EQ(t.ui->levelEndPrizeMoney, c.coins);
    EXPECT_EQ(t.gm->goldParticle->isPlaying(), c.kind == DoorState::Gold);
    ASSERT_TRUE(popup);
    EXPECT_EQ(ContactTrack::Label(*popup)->text, c.popup);
    EXPECT_TRUE(SameColor(ContactTrack::Label(*popup)->color, c.color));
    EXPECT_TRUE(popup->activeSelf());
    EXPECT_EQ(t.detection->Text.size(), 3u) << "each gate uses up one popup";
    EXPECT_NE(t.detection->Text.front(), popup.get());
    EXPECT_FALSE(gate.gameObject().activeSelf()) << "the gate's own PlayerEnter ran";
    EXPECT_EQ((c.value < 0 ? t.gm->redBuff : t.gm->greenBuff)->isPlaying(), true);
  }
}

// Starting from 10 years shows that the total is not stopped at zero: 10 - 20 leaves -10.
TEST(PlayerContact, ABombCostsTwentyYearsShakesTheCameraAndFlashesTheBodyRed) {
  ContactTrack t(4, 10);
  const Ref<SceneObject> popup = t.detection->Text.front();
  Bomb& bomb = BuildBomb(t.tw.scene(), {0, 0});
  // Taken while the bomb still has it, since the contact detaches the particle and switches the
  // bomb off.
  const Ref<ParticleSystem> blast = bomb.buffParticle;
  t.tw.Frame();

  EXPECT_EQ(YearManager::GetYear(), -10);
  EXPECT_EQ(ContactTrack::Label(*popup)->text, "-20 Year");
  EXPECT_TRUE(SameColor(ContactTrack::Label(*popup)->color, {1, 0, 0, 1}));
  EXPECT_TRUE(popup->activeSelf());
  EXPECT_EQ(t.detection->Text.size(), 3u);
  EXPECT_FALSE(bomb.gameObject().activeSelf());
  ASSERT_TRUE(blast);
  EXPECT_EQ(blast->transform().parent(), nullptr) << "the blast stays behind";
  EXPECT_TRUE(blast->isPlaying());
  EXPECT_TRUE(t.animator->GetTrigger("Hit"));
  ASSERT_NE(t.shake->noise(), nullptr);
  EXPECT_FLOAT_EQ(t.shake->noise()->frequencyGain, PlayerDetection::kShakeIntensity);
  EXPECT_GT(t.shake->noise()->amplitudeGain, 0.f);

  // The flash: red by 0.25 s, back to the body's colour by 0.5 s more; the shake is over after 0.15 s.
  t.tw.Seconds(0.26f);
  EXPECT_TRUE(SameColor(t.body->material()->color, {1, 0, 0, 1}));
  EXPECT_EQ(t.shake->noise()->amplitudeGain, 0.f);
  t.tw.Seconds(0.3f);
  // Both the body's own material and the shared one must end on the body colour, so that the flash
  // leaves no tint behind.
  EXPECT_TRUE(SameColor(t.body->material()->color, contacts_test::kBodyColor));
  EXPECT_TRUE(SameColor(t.body->sharedMaterial()->color, contacts_test::kBodyColor));
}

TEST(PlayerContact, TwoBombsInARowEachTakeTwentyYearsAPopupAndAShake) {
  ContactTrack t(4, 100);
  BuildBomb(t.tw.scene(), {0, 0}, nullptr, "First");
  t.tw.Frame();
  t.tw.Seconds(0.3f);  // the first shake is over
  // With the amplitude back at zero, a value above zero later can only come from the second bomb.
  ASSERT_EQ(t.shake->noise()->amplitudeGain, 0.f);
  BuildBomb(t.tw.scene(), {0, 0}, nullptr, "Second");
  t.tw.Frame();
  EXPECT_EQ(YearManager::GetYear(), 60);
  EXPECT_EQ(t.detection->Text.size(), 2u);
  EXPECT_GT(t.shake->noise()->amplitudeGain, 0.f) << "the second bomb shakes again";
}

TEST(PlayerContact, GoldPaysTwentyPlusTenPerIncomeLevelAndUsesNoPopup) {
  for (const auto& [level, pay] : std::initializer_list<std::pair<int32_t, int64_t>>{{0, 20}, {1, 30}, {3, 50}}) {
    SCOPED_TRACE(level);
    ContactTrack t(4);
    for (int32_t i = 0; i < level; ++i) SaveLoadManager::IncreaseIncrementalLevel(Gold::kIncomeUpgrade);
    // Confirms that the track began at level 0 and that each call added one level. The pay is 20 +
    // 10 * level, so level 3 gives 50.
    ASSERT_EQ(SaveLoadManager::GetIncrementalLevel(Gold::kIncomeUpgrade), level);
    Gold& gold = BuildGold(t.tw.scene(), {0, 0});
    t.tw.Frame();
    EXPECT_EQ(t.Coins(), pay);
    EXPECT_EQ(t.ui->levelEndPrizeMoney, pay);
    EXPECT_TRUE(t.gm->goldParticle->isPlaying());
    EXPECT_FALSE(gold.gameObject().activeSelf());
    EXPECT_EQ(t.detection->Text.size(), 4u);
    EXPECT_EQ(YearManager::GetYear(), 0);
  }
}

// The effects must not depend on a popup being there: with an empty list the gate still pays 12
// coins and the bomb still takes 50 - 20 = 30 years.
TEST(PlayerContact, WithThePopupsUsedUpGatesAndBombsStillLand) {
  ContactTrack t(0, 50);
  Multiplier& gate = BuildGate(t.tw.scene(), ContactTrack::GatePlacement({0, 0, 0}, DoorState::Gold, 12));
  t.tw.Frame();
  BuildBomb(t.tw.scene(), {0, 0});
  t.tw.Frame();
  EXPECT_EQ(t.Coins(), 12);
  EXPECT_EQ(t.ui->levelEndPrizeMoney, 12);
  EXPECT_FALSE(gate.gameObject().activeSelf());
  EXPECT_EQ(YearManager::GetYear(), 30);
  EXPECT_TRUE(t.animator->GetTrigger("Hit"));
}

TEST(PlayerContact, APopupThatHasGoneIsSkippedNotShown) {
  ContactTrack t(2);
  SceneObject* first = t.detection->Text.front().get();
  SceneObject* second = t.detection->Text.back().get();
  // The list keeps its entry for the destroyed popup. One gate must then use up both entries,
  // dropping the dead one and showing the next, which is why the list ends empty.
  t.tw.scene().DestroyImmediate(*first);
  t.tw.Frame();
  BuildGate(t.tw.scene(), ContactTrack::GatePlacement({0, 0, 0}, DoorState::PunchRate, 3));
  t.tw.Frame();
  EXPECT_TRUE(second->activeSelf());
  EXPECT_EQ(ContactTrack::Label(*second)->text, "+3 Punch Rate");
  EXPECT_TRUE(t.detection->Text.empty());
}

TEST(PlayerContact, OtherTagsAndObjectsWithoutATrackComponentAreIgnored) {
  ContactTrack t(2, 40);
  Scene& s = t.tw.scene();
  {
    Scene::BuildScope scope(s);
    // A "Collect" collider on an object that is no track object.
    SceneObject& stranger = s.CreateObject("Stranger");
    Rigidbody& rb = stranger.AddComponent<Rigidbody>();
    rb.SetKinematic(true);
    // A tagged child under a parent, like the bomb's own "Collect" child, but with no track
    // component on either object. The tag alone must not count as a contact.
    SceneObject& collect = s.CreateObject("Collect", &stranger.transform());
    collect.SetTag("Collect");
    BoxCollider& box = collect.AddComponent<BoxCollider>();
    box.isTrigger = true;
    box.center = {0, 1, 0};
  }
  // A bomb whose collect collider is switched off: only its other colliders touch the player.
  Bomb& bomb = BuildBomb(s, {0, 0});
  bomb.transform().Find("Collect")->gameObject().GetComponent<BoxCollider>()->SetEnabled(false);
  // Several frames give a wrong contact more than one chance to show. A bomb that landed would
  // leave 20 years instead of 40 and use a popup.
  t.tw.Frames(3);
  EXPECT_EQ(YearManager::GetYear(), 40);
  EXPECT_EQ(t.detection->Text.size(), 2u);
  EXPECT_TRUE(bomb.gameObject().activeSelf());
}

}  // namespace
