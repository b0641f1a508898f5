#include "game/run/Gold.h"

#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleSystem.h"
#include "engine/tween/TransformTweens.h"
#include "game/economy/CurrenciesHandler.h"
#include "game/economy/SaveLoadManager.h"
#include "game/flow/GameManager.h"
#include "game/flow/InGameUI.h"
#include "game/run/Multiplier.h"
#include "game/run/TrackObjectMotion.h"

#include <algorithm>
#include <cstdint>

using namespace engine;

namespace {

track_motion::State MotionOf(Gold& g) {
  return {g.isSlide, g.buffTransforms, g.buffRotation, g.buffTransformsIndex, g.isBuff, g.isBuffPlayer};
}

}  // namespace

int32_t Gold::Payout(int32_t incomeLevel) {
  // Widened so that an absurd stored level cannot wrap the pay negative.
  const int64_t pay = int64_t{kBaseCoins} + int64_t{kCoinsPerIncomeLevel} * incomeLevel;
  return static_cast<int32_t>(std::clamp<int64_t>(pay, INT32_MIN, INT32_MAX));
}

void Gold::Start() { track_motion::SetUp(MotionOf(*this)); }

void Gold::Update() { track_motion::Step(transform(), MotionOf(*this)); }

void Gold::PunchDoor() {
  DOMoveZ(transform(), transform().position().z + Multiplier::KnockBackDistance(), Multiplier::kKnockBackSeconds);
}

void Gold::BuffEnter() {
  if (!track_motion::EnterBuff(transform(), MotionOf(*this))) return;
  if (transform().childCount() > 0) {
    if (Rigidbody* body = transform().GetChild(0).gameObject().GetComponent<Rigidbody>()) body->SetKinematic(true);
  }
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
  gameObject().SetActive(false);
  scene().Destroy(gameObject(), Multiplier::kRemoveDelaySeconds);
}
