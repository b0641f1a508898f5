/*
 * Follows track objects from sliding, through the catch by the buff zone, to collection at the
 * player, and checks that finish cubes and enemies react only while the run is on. Most tests
 * build a ContactTrack, add one object, advance frames or seconds, and then read motion flags,
 * colliders and rigid bodies. The shared GameManager state decides whether a contact counts, so
 * tests set it before the contact happens. The last test plays a single popup from activation to
 * destruction.
 */
#include "engine/anim/Animator.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/store/Prefs.h"
#include "engine/ui/Graphic.h"
#include "game/run/Bomb.h"
#include "game/run/Enemy.h"
#include "game/run/FinishCube.h"
#include "game/run/Gold.h"
#include "game/run/GoldText.h"
#include "game/run/Multiplier.h"
#include "ContactTrack.h"

#include <gtest/gtest.h>

using namespace engine;
using contacts_test::ContactTrack;
using GameState = GameManager::GameState;

namespace {

// An object without a box also gives false, so a true result proves that the box exists and is
// enabled.
bool BoxOn(const SceneObject& o) {
  const BoxCollider* box = o.GetComponent<BoxCollider>();
  return box && box->enabled();
}

// Builds one track object of each kind 8 units in front of the player; `flags` reads its motion flags.
struct Kind {
  const char* name;
  std::function<Component&(Scene&)> build;
  std::function<std::tuple<bool, bool, bool>(Component&)> flags;  // isSlide, isBuff, isBuffPlayer
  bool bodyOnChild;  // the rigid body the catch makes kinematic sits on child 0
};

// The cast is unchecked: T has to be the type that the same table row builds, since the row hands
// its component over as a plain Component.
template <class T>
std::tuple<bool, bool, bool> Flags(Component& c) {
  T& t = static_cast<T&>(c);
  return {t.isSlide, t.isBuff, t.isBuffPlayer};
}

// The table is built on the first call and shared afterwards. It holds only functions and
// constants, so no scene object survives from one test to the next.
const std::vector<Kind>& Kinds() {
  static const std::vector<Kind> kinds = {
      {"gate",
       [](Scene& s) -> Component& {
         return BuildGate(s, ContactTrack::GatePlacement({0, 0, 8}, DoorState::PunchRate, 4));
       },
       Flags<Multiplier>, false},
      {"bomb", [](Scene& s) -> Component& { return BuildBomb(s, {8, 0}); }, Flags<Bomb>, true},
      {"gold", [](Scene& s) -> Component& { return BuildGold(s, {8, 0}); }, Flags<Gold>, true},
  };
  return kinds;
}

TEST(BuffZone, EachKindIsCaughtOnceFliesThePathAndIsCollectedAtThePlayer) {
  for (const Kind& kind : Kinds()) {
    SCOPED_TRACE(kind.name);
    // Four popups make it possible to see below whether a collection used one up.
    ContactTrack t(4, 300);
    t.InGame();
    Component& object = kind.build(t.tw.scene());
    SceneObject& root = object.gameObject();
    SceneObject& detection = root.transform().Find("Detection")->gameObject();
    Rigidbody* body = kind.bodyOnChild ? root.transform().GetChild(0).gameObject().GetComponent<Rigidbody>()
                                       : root.GetComponent<Rigidbody>();
    ASSERT_NE(body, nullptr);
    body->SetKinematic(false);  // as if the fall zone had let it go: the catch takes it back
    body->SetUseGravity(false);
    t.tw.Frame();
    ASSERT_EQ(kind.flags(object), std::make_tuple(true, false, false));

    // 8 units at 2.75 per second reach the zone within 2 s.
    for (int i = 0; i < 120 && std::get<0>(kind.flags(object)); ++i) t.tw.Frame();
    EXPECT_EQ(kind.flags(object), std::make_tuple(false, true, false));
    EXPECT_FALSE(BoxOn(root)) << "no longer punched or dropped";
    EXPECT_FALSE(BoxOn(detection)) << "caught only once";
    EXPECT_TRUE(body->isKinematic());

    t.tw.Seconds(2);
    EXPECT_FALSE(root.activeSelf()) << "collected at the player";
    // A gate or a bomb takes one popup out of the list, leaving 3 of 4; gold takes none.
    EXPECT_EQ(t.detection->Text.size(), std::string(kind.name) == "gold" ? 4u : 3u);
  }
}

TEST(BuffZone, BombsAndGoldDoNotTurnWhileTheyFly) {
  ContactTrack t;
  t.InGame();
  Bomb& bomb = BuildBomb(t.tw.scene(), {8, 0.f});
  // Non-zero rotations are needed here, because with zeros a turning bomb would look the same as a
  // still one.
  t.gm->buffRotations = {30, 60, 90};
  const Quaternion before = bomb.transform().rotation();
  t.tw.Frame();
  for (int i = 0; i < 120 && !bomb.isBuff; ++i) t.tw.Frame();
  ASSERT_TRUE(bomb.isBuff);
  t.tw.Frames(5);
  // The dot product of two unit quaternions is 1 when they describe the same orientation, so five
  // frames of flight have not turned the bomb.
  EXPECT_NEAR(glm::dot(bomb.transform().rotation(), before), 1.f, 1e-5f);
}

TEST(BuffZone, PunchesKnockBombsFarAndGoldByTheEra) {
  struct Case {
    int32_t years;
    float bomb;
    float gold;
  };
  // A bomb flies 7 units in every era, while gold depends on the years: 1 unit at both -99 and 99,
  // 1.8 at 250 and 4.6 at 999.
  for (const Case& c : {Case{-99, 7, 1}, Case{99, 7, 1}, Case{999, 7, 4.6f}, Case{250, 7, 1.8f}}) {
    SCOPED_TRACE(c.years);
    ContactTrack t(4, c.years);
    Bomb& bomb = BuildBomb(t.tw.scene(), {20, -1.6f});
    Gold& gold = BuildGold(t.tw.scene(), {20, 1.6f});
    t.tw.Frame();
    // The punch is called directly, so no arm has to reach the object. The run is not started
    // either, and the expected z is the start plus the knock alone: 27 for the bomb and, at 250
    // years, 21.8 for the gold.
    bomb.PunchDoor();
    gold.PunchDoor();
    t.tw.Seconds(0.3f);
    EXPECT_NEAR(bomb.transform().position().z, 20 + c.bomb, 1e-4f);
    EXPECT_NEAR(gold.transform().position().z, 20 + c.gold, 1e-4f);
  }
}

// A finish cube with its enemy, laid out as the finish zone's cubes are.
struct CubeOnTrack {
  FinishCube* cube = nullptr;
  Enemy* enemy = nullptr;
  Rigidbody* cubeBody = nullptr;
  Animator* enemyAnimator = nullptr;
  SceneObject* detection = nullptr;

  CubeOnTrack(Scene& s, float z) {
    Scene::BuildScope scope(s);
    SceneObject& root = s.CreateObject("FinishCube");
    root.SetTag("Cube");
    root.transform().SetPosition({0, 0, z});
    root.transform().SetRotation(Euler(0, 270, 0));
    root.AddComponent<BoxCollider>().center = {0, 0.6f, 0};
    SceneObject& body = s.CreateObject("Body", &root.transform());
    cubeBody = &body.AddComponent<Rigidbody>();
    // Starts out non-kinematic so that the switch made by the catch is visible; a body that was
    // already kinematic would pass without it.
    cubeBody->SetKinematic(false);
    cubeBody->SetUseGravity(false);
    detection = &s.CreateObject("Detection", &root.transform());
    detection->SetTag("Detection");
    BoxCollider& d = detection->AddComponent<BoxCollider>();
    d.isTrigger = true;
    d.center = {0, 0.6f, 0};
    // Other code reaches children of the cube by index, for example through
    // FinishCube::kHiddenAtBuffChild, so the order in which they are created is part of the
    // layout.
    s.CreateObject("Collect", &root.transform());
    s.CreateObject("Top", &root.transform());
    s.CreateObject("BuffParticle", &root.transform()).AddComponent<ParticleSystem>().playOnAwake = false;
    SceneObject& enemyObject = s.CreateObject("Enemy", &root.transform());
    SceneObject& figure = s.CreateObject("Figure", &enemyObject.transform());
    enemyAnimator = &figure.AddComponent<Animator>();
    enemy = &enemyObject.AddComponent<Enemy>();
    // The cube component comes last, when the children and the enemy it works with already exist.
    cube = &root.AddComponent<FinishCube>();
    cube->isTreasure = true;
  }
};

TEST(BuffZone, AFinishCubeIsTakenOnlyWhileTheRunIsOn) {
  for (GameState state : {GameState::InGame, GameState::NextGame}) {
    SCOPED_TRACE(static_cast<int>(state));
    ContactTrack t;
    t.InGame();
    CubeOnTrack c(t.tw.scene(), 7.f);
    t.tw.Frame();
    // The first frame has entered the cube's enemy in the manager's list. Without this check, the
    // empty list expected after the catch would prove nothing.
    ASSERT_EQ(t.gm->enemyList.size(), 1u);
    t.gm->gamestate = state;
    // Let it reach the zone: it slides only while the run is on, so move it there by hand.
    c.cube->transform().SetPosition({0, 0, 5.f});
    t.tw.Frames(3);
    const bool taken = state == GameState::InGame;
    // Either flag counts as taken, so the test does not depend on how far the flight has come
    // after three frames.
    EXPECT_EQ(c.cube->isBuff || c.cube->isBuffPlayer, taken);
    EXPECT_EQ(c.cube->isSlide, !taken);
    EXPECT_EQ(BoxOn(c.cube->gameObject()), !taken);
    EXPECT_EQ(BoxOn(*c.detection), !taken);
    EXPECT_EQ(c.cubeBody->isKinematic(), taken);
    EXPECT_EQ(t.gm->enemyList.size(), taken ? 0u : 1u);
    EXPECT_EQ(c.enemyAnimator->enabled(), !taken) << "the enemy falls only when its cube is taken";
  }
}

// An enemy with one limb of each collider kind, standing.
struct Figure {
  Enemy* enemy = nullptr;
  std::vector<Rigidbody*> limbs;
  std::vector<Collider*> colliders;
  SkinnedMeshRenderer* skin = nullptr;
  PlayerAttackBehaviour* attack = nullptr;
  Animator* animator = nullptr;
  SceneObject* hips = nullptr;

  explicit Figure(Scene& s) {
    Scene::BuildScope scope(s);
    SceneObject& root = s.CreateObject("Enemy");
    animator = &s.CreateObject("Figure", &root.transform()).AddComponent<Animator>();
    hips = &s.CreateObject("Hips", &root.transform());
    hips->transform().SetLocalPosition({0, 1, 0.5f});
    // Gives each limb its own rigid body under the hips, with gravity off, and records it in
    // limbs. The caller adds the collider, which is the only difference between the three limbs.
    auto limb = [&](const char* name) -> SceneObject& {
      SceneObject& o = s.CreateObject(name, &hips->transform());
      Rigidbody& rb = o.AddComponent<Rigidbody>();
      rb.SetUseGravity(false);
      limbs.push_back(&rb);
      return o;
    };
    BoxCollider& box = limb("Chest").AddComponent<BoxCollider>();
    CapsuleCollider& capsule = limb("Arm").AddComponent<CapsuleCollider>();
    SphereCollider& sphere = limb("Head").AddComponent<SphereCollider>();
    for (Collider* c : std::initializer_list<Collider*>{&box, &capsule, &sphere}) {
      // The colliders start as triggers, so becoming solid is a visible effect of dying.
      c->isTrigger = true;
      colliders.push_back(c);
    }
    skin = &s.CreateObject("Skin", &root.transform()).AddComponent<SkinnedMeshRenderer>();
    attack = &root.AddComponent<PlayerAttackBehaviour>();
    attack->isEnemy = true;
    attack->greyMat = std::make_shared<Material>("Grey", Color{0.5f, 0.5f, 0.5f, 1});
    enemy = &root.AddComponent<Enemy>();
    enemy->b = {&box};
    enemy->s = {&capsule};
    enemy->c = &sphere;
    enemy->enemy = skin;
    enemy->hips = hips;
  }
};

TEST(EnemyFall, DeadGreysTheEnemyAndLetsItFallOnlyWhileTheRunIsOn) {
  for (GameState state : {GameState::InGame, GameState::GameOver}) {
    SCOPED_TRACE(static_cast<int>(state));
    ContactTrack t;
    Figure f(t.tw.scene());
    t.tw.Frame();
    for (Rigidbody* rb : f.limbs) ASSERT_TRUE(rb->isKinematic()) << "standing, the animation moves the limbs";
    t.gm->gamestate = state;
    f.enemy->Dead();
    // In GameOver the call must change nothing, so every expectation below is written in terms of
    // this flag and the second pass checks the opposite outcome.
    const bool dies = state == GameState::InGame;
    EXPECT_EQ(f.attack->enabled(), !dies);
    EXPECT_EQ(f.animator->enabled(), !dies);
    EXPECT_EQ(f.skin->sharedMaterial() == f.attack->greyMat, dies);
    for (Collider* c : f.colliders) EXPECT_EQ(c->isTrigger, !dies);
    t.tw.Seconds(0.1f);
    for (Rigidbody* rb : f.limbs) EXPECT_TRUE(rb->isKinematic()) << "a moment's pause before the fall";
    // The waits add up: at 0.1 s the limbs are still held, at 0.25 s they have been released, and
    // at 0.85 s the hips are held too.
    t.tw.Seconds(0.15f);
    for (Rigidbody* rb : f.limbs) EXPECT_EQ(rb->isKinematic(), !dies);
    t.tw.Seconds(0.6f);
    EXPECT_EQ(f.enemy->hipsActive, dies);
    if (dies) {
      // Moving the hips away first shows that they are pulled back to zero on the next frame, and
      // not merely left there once.
      f.hips->transform().SetLocalPosition({1, 2, 3});
      t.tw.Frame();
      EXPECT_EQ(f.hips->transform().localPosition(), Vector3(0, 0, 0)) << "the hips are held";
    } else {
      EXPECT_EQ(f.hips->transform().localPosition(), Vector3(0, 1, 0.5f));
    }
  }
}

TEST(PopupAnimation, APopupRisesGrowsFadesAndIsGoneAfterItsTime) {
  ContactTrack t(1);
  SceneObject* popup = t.detection->Text.front().get();
  Transform& holder = popup->transform().GetChild(0);
  // The raw pointer cannot tell whether the popup still exists; this handle turns false once it is
  // destroyed.
  const Ref<SceneObject> alive = popup;
  const float iconAlpha = holder.GetChild(1).gameObject().GetComponent<Graphic>()->color.a;
  ASSERT_GT(iconAlpha, 0.f);
  // Activation itself puts the holder into its start pose, so height and scale are checked before
  // any frame has run.
  popup->SetActive(true);
  EXPECT_FLOAT_EQ(holder.localPosition().y, GoldText::kStartY);
  EXPECT_EQ(holder.localScale(), Vector3(0, 0, 0));
  // At 0.21 s the popup has risen to 0.6 and grown to half scale. The fade starts at 0.4 s, so
  // both graphics still have their full starting alpha.
  t.tw.Seconds(0.21f);
  EXPECT_NEAR(holder.localPosition().y, 0.6f, 1e-4f);
  EXPECT_NEAR(holder.localScale().x, 0.5f, 1e-4f);
  EXPECT_FLOAT_EQ(holder.GetChild(0).gameObject().GetComponent<Graphic>()->color.a, 1.f) << "not fading yet";
  EXPECT_FLOAT_EQ(holder.GetChild(1).gameObject().GetComponent<Graphic>()->color.a, iconAlpha);
  t.tw.Seconds(0.55f);  // 0.76 s in: the fade (from 0.4 s, 0.25 s long) is over
  for (size_t i = 0; i < 2; ++i) EXPECT_FLOAT_EQ(holder.GetChild(i).gameObject().GetComponent<Graphic>()->color.a, 0.f);
  t.tw.Seconds(1.5f);  // 2.26 s in
  EXPECT_TRUE(alive);
  t.tw.Seconds(0.3f);  // past 2.4 s
  EXPECT_FALSE(alive) << "the whole popup is destroyed";
}

}  // namespace
