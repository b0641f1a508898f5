// The currencies in the real level scene: the coin counter, the development key and the saved balance.
#include "../flow/LevelFlowFixture.h"

#include "engine/anim/Animator.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/store/Prefs.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/economy/CurrenciesHandler.h"

using namespace engine;
using testing_support::LevelFlow;

namespace {

// Looked up anew on each call, because loading a level replaces the handler. Returns null when
// there is no handler or it has no entries.
Text* CoinLabel() {
  CurrenciesHandler* h = CurrenciesHandler::GetInstance();
  if (!h || h->currencies.empty()) return nullptr;
  return h->currencies[0].amountText.get();
}

TEST(CurrencyLevel, EveryCurrencyHasAnEntryAndTheCoinsACounter) {
  LevelFlow f;
  f.Launch();
  CurrenciesHandler* h = CurrenciesHandler::GetInstance();
  ASSERT_NE(h, nullptr);
  std::vector<CurrencyTypes> types;
  // The order counts, not just the set: code in these tests reads index 0 as coins and index 2 as
  // diamonds.
  for (const auto& c : h->currencies) types.push_back(c.type);
  EXPECT_EQ(types, (std::vector<CurrencyTypes>{CurrencyTypes::Coins, CurrencyTypes::Gem, CurrencyTypes::Diamond,
                                               CurrencyTypes::Cubes}));
  ASSERT_NE(CoinLabel(), nullptr);
  EXPECT_EQ(CoinLabel()->text, "0");
  // An animated change sets this trigger, so the counter's animator must declare it.
  EXPECT_TRUE(h->currencies[0].anim->HasParameter("pop", AnimatorParameterType::Trigger));
  EXPECT_NE(h->currencies[0].iconTarget, nullptr);
  EXPECT_NE(h->floatingIcon, nullptr);
  EXPECT_FALSE(h->floatingIcon->gameObject().activeSelf());
  EXPECT_NE(h->cam, nullptr);
  EXPECT_NE(h->canvas, nullptr);
  // The x and z ranges reach equally far to both sides, while y stays between 150 and 450, so a
  // force picked within these limits points upwards.
  EXPECT_EQ(h->min3DCurrencyExplosionForce, Vector3(-150, 150, -150));
  EXPECT_EQ(h->max3DCurrencyExplosionForce, Vector3(150, 450, 150));
  // The thrown pieces of coins and diamonds are physical bodies.
  for (size_t i : {size_t{0}, size_t{2}}) {
    Rigidbody* body = h->currencies[i].Get3DObj();
    ASSERT_NE(body, nullptr) << ToString(h->currencies[i].type);
  }
}

TEST(CurrencyLevel, ASavedFiveBillionOpensAs5B) {
  LevelFlow f;
  // Stored before the launch, because balances are read when the level opens.
  Prefs::SetString("Currency_Coins", "5000000000");
  f.Launch();
  ASSERT_NE(CoinLabel(), nullptr);
  EXPECT_EQ(CoinLabel()->text, "5B");
  EXPECT_EQ(CurrenciesHandler::GetInstance()->GetAmount(CurrencyTypes::Coins), 5000000000);
}

#ifdef FISTLINE_DEV_KEYS
// Built only when the development keys are compiled in.
TEST(CurrencyLevel, TheSpaceKeyAddsAHundredCoinsAndSavesThem) {
  LevelFlow f;
  f.Launch();
  f.tw.KeyTap(KeyCode::Space);
  f.tw.Frame();
  EXPECT_EQ(CurrenciesHandler::GetInstance()->GetAmount(CurrencyTypes::Coins), 100);
  EXPECT_EQ(CoinLabel()->text, "100");
  EXPECT_EQ(f.tw.store().GetString("Currency_Coins", ""), "100");
  // The next level scene loads the saved balance again.
  f.tw.world().scenes().LoadNow(1);
  f.tw.Frames(2);
  // Asks for the instance again, since the earlier handler belonged to the replaced scene. A
  // result of 100 and not 200 shows that loading does not repeat the credit.
  EXPECT_EQ(CurrenciesHandler::GetInstance()->GetAmount(CurrencyTypes::Coins), 100);
}
#endif

}  // namespace
