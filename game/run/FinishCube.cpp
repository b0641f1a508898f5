#include "game/run/FinishCube.h"

#include "engine/physics/BoxCollider.h"
#include "engine/render/ParticleSystem.h"
#include "game/arm/FinishManager.h"
#include "game/economy/CurrenciesHandler.h"
#include "game/economy/SaveLoadManager.h"
#include "game/flow/GameManager.h"
#include "game/flow/InGameUI.h"

#include <algorithm>

using namespace engine;

namespace {

Transform* Child(const Transform& parent, size_t index) {
  return index < parent.childCount() ? &parent.GetChild(index) : nullptr;
}

void RemoveObject(std::vector<Ref<SceneObject>>& list, const SceneObject& object) {
  list.erase(std::remove_if(list.begin(), list.end(), [&](const Ref<SceneObject>& entry) { return entry.get() == &object; }),
             list.end());
}

}  // namespace

int32_t FinishCube::Prize(int32_t collected, int32_t incomeLevel) {
  return (collected + incomeLevel) * kPrizeStep + kPrizeBase;
}

void FinishCube::Start() {
  motion_.SetUp();
  if (!isTreasure) {
    // A box index the cube body does not have shows no model rather than a wrong one.
    if (Transform* body = Child(transform(), kBodyChild))
      if (Transform* model = boxIndex >= 0 ? Child(*body, static_cast<size_t>(boxIndex)) : nullptr)
        model->gameObject().SetActive(true);
  }
  if (GameManager* gm = GameManager::instance.get()) gm->enemyList.emplace_back(&gameObject());
  transform().SetLocalScale(Vector3(Scale, Scale, Scale));
}

void FinishCube::Update() {
  GameManager* gm = GameManager::instance.get();
  // The cube speed drops to 0 when the run ends, so the whole zone halts where it stands.
  const float slideSpeed = gm ? kSlideFactor * gm->cubeSpeed : 0.f;
  motion_.Step(transform(), slideSpeed);
}

void FinishCube::PunchDoor() {
  GameManager* gm = GameManager::instance.get();
  if (!gm) return;
  // The knock-back shrinks with every cube taken.
  TrackObjectMotion::KnockBack(transform(), gm->chestAddForce);
}

void FinishCube::BuffEnter() {
  if (!motion_.EnterBuff(transform())) return;
  if (Transform* hidden = Child(transform(), kHiddenAtBuffChild)) hidden->gameObject().SetActive(false);
  TrackObjectMotion::MakeBodyKinematic(transform());
  if (InGameUI* ui = InGameUI::instance.get()) ++ui->moneyPrizeCollected;
}

void FinishCube::PlayerEnter() {
  if (FinishManager* finish = FinishManager::instance.get()) RemoveObject(finish->FinishCubes, gameObject());
  GameManager* gm = GameManager::instance.get();
  if (gm)
    if (ParticleSystem* gold = gm->goldParticle.get()) gold->Play();

  // The prize grows with every cube that has entered the buff zone so far, this one included.
  InGameUI* ui = InGameUI::instance.get();
  const int32_t collected = ui ? ui->moneyPrizeCollected : 0;
  const int32_t prize = Prize(collected, SaveLoadManager::GetIncrementalLevel(kIncomeUpgrade));
  if (CurrenciesHandler* currencies = CurrenciesHandler::GetInstance())
    currencies->UpdateCurrency(prize, CurrencyTypes::Coins, false, false);
  if (ui) ui->levelEndPrizeMoney += prize;

  // The burst must outlive the cube.
  if (ParticleSystem* particle = buffParticle.get()) particle->transform().SetParent(nullptr, true);
  if (BoxCollider* box = GetComponent<BoxCollider>()) box->SetEnabled(false);
  if (ParticleSystem* particle = buffParticle.get()) particle->Play();
  TrackObjectMotion::Remove(gameObject());
}
