#include "game/run/Gold.h"

#include "engine/render/ParticleSystem.h"
#include "game/economy/CurrenciesHandler.h"
#include "game/economy/SaveLoadManager.h"
#include "game/flow/GameManager.h"
#include "game/flow/InGameUI.h"
#include "game/run/Multiplier.h"

#include <algorithm>
#include <cstdint>

using namespace engine;

int32_t Gold::Payout(int32_t incomeLevel) {
  // Widened so that an absurd stored level cannot wrap the pay negative.
  const int64_t pay = int64_t{kBaseCoins} + int64_t{kCoinsPerIncomeLevel} * incomeLevel;
  return static_cast<int32_t>(std::clamp<int64_t>(pay, INT32_MIN, INT32_MAX));
}

void Gold::Start() { motion_.SetUp(); }

void Gold::Update() { motion_.Step(transform(), TrackObjectMotion::kSlideSpeed); }

// Knocked back as far as a gate: the distance grows with the era.
void Gold::PunchDoor() { TrackObjectMotion::KnockBack(transform(), Multiplier::KnockBackDistance()); }

void Gold::BuffEnter() {
  if (motion_.EnterBuff(transform())) TrackObjectMotion::MakeBodyKinematic(transform());
}

void Gold::PlayerEnter() {
  isBuffPlayer = false;
  GameManager* gm = GameManager::instance.get();
  if (gm) {
    if (ParticleSystem* particle = gm->goldParticle.get()) particle->Play();
  }
  const int32_t pay = Payout(SaveLoadManager::GetIncrementalLevel(kIncomeUpgrade));
  if (CurrenciesHandler* currencies = CurrenciesHandler::GetInstance())
    currencies->UpdateCurrency(pay, CurrencyTypes::Coins, false, false);
  if (InGameUI* ui = InGameUI::instance.get()) ui->levelEndPrizeMoney += pay;
  // The sparkle must outlive the pickup.
  if (ParticleSystem* particle = buffParticle.get()) {
    particle->transform().SetParent(nullptr, true);
    particle->Play();
  }
  TrackObjectMotion::Remove(gameObject());
}
