/*
 * Plays out a small fight: a tap becomes a ray from the camera, the ray finds an enemy on its
 * layer, and the enemy loses hit points and pays diamonds when they run out. One fixture builds
 * the whole scene, with the stats that scale a strike and the currency that receives the reward.
 * With its defaults a tap takes 2 x 1.5 = 3 of 10 hit points, so 7 is the sign of exactly one
 * strike. Tests about taps go through the pointer; the defeat test calls the enemy directly.
 */
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/store/Prefs.h"
#include "game/combat/EnemyBehaviour.h"
#include "game/combat/GameLayers.h"
#include "game/combat/PlayerBehaviour.h"
#include "game/economy/CurrenciesHandler.h"
#include "game/stats/StatsHandler.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

#include <memory>

using namespace engine;
using testing_support::TestWorld;

namespace {

// A camera at z = -10 looking along +z, a training enemy (a unit box) at `enemyAt`, a box on the default
// layer at x = 3, and the currencies and stats the strikes use (attack effect 1.5).
struct FightScene {
  // Declared first and therefore destroyed last, after the references below that point into its
  // scene.
  TestWorld tw;
  Ref<EnemyBehaviour> enemy;
  Ref<PlayerBehaviour> player;
  Ref<CurrenciesHandler> currencies;

  explicit FightScene(Vector3 enemyAt = {0, 0, 0}, float maxHp = 10, float baseDamage = 2) {
    DefineGameLayers();
    tw.world().screenWidth = 1000;
    tw.world().screenHeight = 1000;
    tw.LoadScene([&](Scene& s) {
      SceneObject& camObject = s.CreateObject("Camera");
      camObject.transform().SetPosition({0, 0, -10});
      Camera& cam = camObject.AddComponent<Camera>();
      CurrenciesHandler& c = s.CreateObject("Currencies").AddComponent<CurrenciesHandler>();
      CurrenciesHandler::Currency diamonds;
      diamonds.type = CurrencyTypes::Diamond;
      // Runs whenever a diamond has to be made. The rigidbody lets the piece be thrown and fall.
      diamonds.objectTemplate = std::make_shared<Prefab>("Diamond3D", [](Scene& scene, Transform* parent) -> SceneObject& {
        SceneObject& o = scene.CreateObject("Diamond3D", parent);
        o.AddComponent<BoxCollider>().size = {0.2f, 0.2f, 0.2f};
        o.AddComponent<Rigidbody>();
        return o;
      });
      c.currencies.push_back(std::move(diamonds));
      c.cam = &cam;
      currencies = &c;

      auto db = std::make_shared<Korvel::Stats::StatsDB>();
      db->stats.emplace_back("Attack", "", "", 10, 1.5f, 1.5f, Korvel::Stats::StatTypes::Attack);
      s.CreateObject("Stats").AddComponent<Korvel::Stats::StatsHandler>().statsDB = db;

      SceneObject& e = s.CreateObject("TrainingEnemy");
      e.transform().SetPosition(enemyAt);
      // The layer and the collider together make the enemy a target. The wall has just a collider,
      // so a ray can meet it without a strike.
      e.SetLayer(kEnemyLayer);
      e.AddComponent<BoxCollider>();
      enemy = &e.AddComponent<EnemyBehaviour>();
      enemy->maxHp = maxHp;

      SceneObject& wall = s.CreateObject("Wall");
      wall.transform().SetPosition({3, 0, 0});
      wall.AddComponent<BoxCollider>();

      player = &s.CreateObject("Player").AddComponent<PlayerBehaviour>();
      player->baseDamage = baseDamage;
      player->cam = &cam;
    });
    // Lets the components start once all the fields above are set, before a test taps or strikes.
    tw.Frame();
  }

  // A tap at the screen point of a world position.
  void TapAt(Vector3 world) {
    // Goes through the player's own camera, so the ray of the tap passes through the given point.
    const Vector3 screen = player->cam->WorldToScreenPoint(world);
    tw.Tap(screen.x, screen.y);
  }
  int64_t Diamonds() const { return currencies->GetAmount(CurrencyTypes::Diamond); }
};

TEST(Combat, EachTapStrikesForBaseDamageTimesTheAttackEffect) {
  FightScene f;
  // Begins after the scene is built, so the last captured line belongs to the tap.
  Log::Capture capture;
  f.TapAt({0, 0, 0});
  EXPECT_FLOAT_EQ(f.enemy->hp, 7.f) << "2 x 1.5";
  ASSERT_FALSE(capture.lines().empty());
  EXPECT_EQ(capture.lines().back(), "3") << "the damage as unit text";
}

TEST(Combat, TheStrikeThatUsesUpTheHitPointsPaysTenDiamondsFromAboveAndRestores) {
  struct Case {
    float maxHp, strike;
    int strikesToDefeat;
  };
  // 10 hit points, 4 a strike: the third pays; 9 hit points, 3 a strike: the exact third strike pays too.
  for (const Case& c : {Case{10, 4, 3}, Case{9, 3, 3}}) {
    FightScene f({0, 0, 0}, c.maxHp);
    for (int i = 1; i <= c.strikesToDefeat; ++i) {
      // Called directly, so neither base damage nor the attack effect applies. Hit points go 10,
      // 6, 2, -2 in the first case and 9, 6, 3, 0 in the second: reaching 0 exactly is already a
      // defeat.
      f.enemy->TakeDamage(c.strike);
      if (i < c.strikesToDefeat) {
        EXPECT_GT(f.enemy->hp, 0.f) << i;
      }
    }
    EXPECT_FLOAT_EQ(f.enemy->hp, c.maxHp) << "back at full hit points";
    EXPECT_TRUE(f.enemy->gameObject().activeSelf()) << "never removed";
    EXPECT_EQ(f.Diamonds(), 0) << "the diamonds fly in first";
    const SceneObject* piece = f.tw.scene().Find("Diamond3D");
    ASSERT_NE(piece, nullptr);
    EXPECT_NEAR(piece->transform().position().y, 1.f, 1e-4f) << "thrown from one unit above the enemy";
    // Gives the pieces time to arrive. The amount is credited, and stored, on arrival and not at
    // the defeat.
    f.tw.Seconds(4);
    EXPECT_EQ(f.Diamonds(), EnemyBehaviour::kReward);
    EXPECT_EQ(Prefs::GetString("Currency_Diamond", ""), "10");
  }
}

TEST(Combat, TapsOnOtherLayersOrBeyondReachDoNothing) {
  struct Case {
    const char* what;
    Vector3 enemyAt, tapAt;
  };
  const Case cases[] = {
      {"a tap on the wall", {0, 0, 0}, {3, 0, 0}},
      {"a tap on empty space", {0, 0, 0}, {-3, 2, 0}},
      {"an enemy 110 units away", {0, 0, 100}, {0, 0, 100}},
  };
  for (const Case& c : cases) {
    FightScene f(c.enemyAt);
    f.TapAt(c.tapAt);
    EXPECT_FLOAT_EQ(f.enemy->hp, 10.f) << c.what;
  }
  // Together with the enemy at 110 units, this puts the limit of the reach between 95 and 110.
  FightScene near({0, 0, 85});  // 95 units from the camera: within reach
  near.TapAt({0, 0, 85});
  EXPECT_FLOAT_EQ(near.enemy->hp, 7.f);
}

TEST(Combat, HoldingThePointerStrikesOnlyOnThePress) {
  FightScene f;
  const Vector3 screen = f.player->cam->WorldToScreenPoint({0, 0, 0});
  f.tw.PointerDown(screen.x, screen.y);
  // At a strike a frame, ten frames would leave 4: the fourth and eighth strikes would defeat and
  // restore the enemy, and two more would take 6.
  f.tw.Frames(10);
  f.tw.PointerUp();
  f.tw.Frame();
  EXPECT_FLOAT_EQ(f.enemy->hp, 7.f);
}

}  // namespace
