#include "game/run/PlayerDetection.h"

#include "engine/anim/Animator.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/store/Prefs.h"
#include "engine/tween/MaterialTweens.h"
#include "engine/ui/Text.h"
#include "game/arm/CameraShake.h"
#include "game/arm/PlayerAttackBehaviour.h"
#include "game/economy/CurrenciesHandler.h"
#include "game/flow/GameManager.h"
#include "game/flow/InGameUI.h"
#include "game/run/Bomb.h"
#include "game/run/FinishCube.h"
#include "game/run/Gold.h"
#include "game/run/Multiplier.h"
#include "game/run/YearManager.h"

#include <algorithm>
#include <cstdint>
#include <fmt/format.h>
#include <limits>
#include <string>

using namespace engine;

namespace {

// Years have no bound in play, but the stored int must not wrap from a huge total to a huge debt.
void AddYears(int32_t delta) {
  const int64_t years = int64_t{YearManager::GetYear()} + delta;
  const int64_t stored = std::clamp<int64_t>(years, std::numeric_limits<int32_t>::min(),
                                             std::numeric_limits<int32_t>::max());
  Prefs::SetInt(YearManager::kYearKey, static_cast<int32_t>(stored));
  if (YearManager* years_ = YearManager::instance.get()) years_->GetYearHand();
}

}  // namespace

void PlayerDetection::FillPopup(const std::string& text, const Color& color) {
  // A popup that has gone (it destroys itself once shown) can no longer be used.
  while (!Text.empty() && !Text.front()) Text.erase(Text.begin());
  if (Text.empty()) return;  // the scene ran out of popups: the effect still lands, just unannounced
  Transform& popup = Text.front()->transform();
  if (popup.childCount() == 0) return;
  Transform& holder = popup.GetChild(0);
  if (holder.childCount() == 0) return;
  if (engine::Text* label = holder.GetChild(0).gameObject().GetComponent<engine::Text>()) {
    label->color = color;
    label->text = text;
  }
}

void PlayerDetection::ShowPopup() {
  while (!Text.empty() && !Text.front()) Text.erase(Text.begin());
  if (Text.empty()) return;
  SceneObject* popup = Text.front().get();
  Text.erase(Text.begin());
  popup->SetActive(true);
}

void PlayerDetection::OnTriggerEnter(Collider& other) {
  if (!other.CompareTag("Collect")) return;
  Transform* parent = other.transform().parent();
  if (!parent) return;
  SceneObject& p = parent->gameObject();
  GameManager* gm = GameManager::instance.get();

  if (Multiplier* gate = p.GetComponent<Multiplier>()) {
    const int32_t v = gate->textValue;
    switch (gate->Doorstate) {
      case DoorState::PunchRate:
        FillPopup(fmt::format("{:+} Punch Rate", v), v < 0 ? kRed : kGreen);
        // The arm floors the speed it punches at, so a run of red gates can slow it but never stop it.
        if (gm) {
          if (PlayerAttackBehaviour* attack = gm->A.get()) attack->attackSpeed += static_cast<float>(v) * kPunchRatePerPoint;
        }
        ShowPopup();
        break;
      case DoorState::Year:
        FillPopup(fmt::format("{:+} Year", v), v < 0 ? kRed : kGreen);
        AddYears(v);
        ShowPopup();
        break;
      case DoorState::Gold:
        FillPopup(fmt::format("+{} Gold", v), kGreen);
        if (CurrenciesHandler* currencies = CurrenciesHandler::GetInstance())
          currencies->UpdateCurrency(v, CurrencyTypes::Coins, false, false);
        if (gm) {
          if (ParticleSystem* particle = gm->goldParticle.get()) particle->Play();
        }
        if (InGameUI* ui = InGameUI::instance.get()) ui->levelEndPrizeMoney += v;
        ShowPopup();
        break;
    }
    gate->PlayerEnter();
  }

  if (Bomb* bomb = p.GetComponent<Bomb>()) {
    FillPopup(fmt::format("-{} Year", Bomb::kYearCost), kRed);
    AddYears(-Bomb::kYearCost);
    ShowPopup();
    bomb->PlayerEnter();
    if (CameraShake* shake = camShake.get()) StartCoroutine(shake->_ProcessShake(kShakeIntensity, kShakeSeconds));
    StartCoroutine(SetRedAndOrangeColor());
    if (Animator* animator = playerAnim.get()) animator->SetTrigger("Hit");
  }

  if (Gold* gold = p.GetComponent<Gold>()) gold->PlayerEnter();

  if (FinishCube* cube = p.GetComponent<FinishCube>()) {
    cube->PlayerEnter();
    if (BoxCollider* box = other.GetComponent<BoxCollider>()) box->SetEnabled(false);
    // Each cube taken softens the next knock-back; below 1 it snaps back to 1 on the next cube.
    if (gm) gm->chestAddForce = gm->chestAddForce > 1.f ? gm->chestAddForce - kFinishForceStep : 1.f;
  }
}

Routine PlayerDetection::SetRedAndOrangeColor() {
  SkinnedMeshRenderer* body = characterSkinned.get();
  if (!body) co_return;
  const MaterialRef material = body->material();
  DOColor(material, kRed, kFlashSeconds);
  co_await WaitForSeconds(kFlashSeconds);
  DOColor(material, characterOriginalColor, kFlashSeconds);
}
