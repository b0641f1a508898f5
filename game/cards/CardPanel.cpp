/*
 * Fills the details panel from one stored card and passes its buttons on to the collection.
 * ShowPanel stores the card and the handler, draws everything through UpdateUI and opens the
 * frame; Enhance, Equip and Unequip then act on that card, each behind CanAct. isActive_ turns at
 * once, while the frame leaves after a short wait in a routine that a later open stops. A missing
 * handler is allowed and leaves the panel without upgrade progress or room to equip.
 */
#include "game/cards/CardPanel.h"

#include "engine/anim/Animator.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/cards/CardsHandler.h"
#include "game/cards/ShowObject.h"
#include "game/economy/NumberExtensions.h"

#include <fmt/format.h>

namespace Korvel::Cards {


// Shows the row but never hides it; UpdateUI hides them all beforehand. A type with several flags,
// or count, gets its row with an empty value.
void CardPanel::Stat::Set(const Card& card) const {
  if (!HasAll(card.StatType(), type)) return;
  ShowObject(rowObject, true);
  if (!valueText) return;
  float value = 0;
  switch (type) {
    case CardStatType::damage: value = card.Damage(); break;
    case CardStatType::defence: value = card.Defence(); break;
    case CardStatType::duration: value = card.Duration(); break;
    case CardStatType::coolDown: value = card.CoolDown(); break;
    case CardStatType::effect: value = card.Effect(); break;
    default: valueText->text = ""; return;
  }
  valueText->text = isUsingUnitText ? Helpers::NumberExtensions::ToUnitString(value) : fmt::format("{:.1f}", value);
}

CardPanel* CardPanel::GetInstance() {
  if (CardPanel* live = Instance.get()) return live;
  if (!engine::Engine::TryCurrent()) return nullptr;
  CardPanel* found = engine::SceneManager::GetActiveScene().FindObjectOfType<CardPanel>();
  Instance = found;
  return found;
}

void CardPanel::Awake() {
  if (!Instance) Instance = this;
}

void CardPanel::OnDestroy() {
  if (Instance.get() == this) Instance = nullptr;
}

bool CardPanel::CanAct() const {
  if (!isActive_ || !_card) return false;
  const CardsHandler* handler = _cardsHandler.get();
  return !handler || !handler->IsRevealing();
}

void CardPanel::ShowPanel(CardRef card, CardsHandler* cardsHandler) {
  if (!card || CardsHandler::IsEquipping) return;
  if (cardsHandler && cardsHandler->IsRevealing()) return;
  isActive_ = true;
  _card = std::move(card);
  _cardsHandler = cardsHandler;
  UpdateUI();
  RunOpenClose(true);
}

void CardPanel::UpdateUI() {
  if (!_card) return;
  const Card& card = *_card;
  for (const Stat& stat : stats) ShowObject(stat.rowObject, false);
  // A second pass, so that a row object shared by two stats is not hidden again after one of them
  // showed it.
  for (const Stat& stat : stats) stat.Set(card);
  if (icon) ShowCardIcon(*icon, card.Icon());
  for (size_t i = 0; i < iconBGs.size(); ++i) {
    ShowObject(iconBGs[i], false);
    if (i < nameBGs.size()) ShowObject(nameBGs[i], false);
  }
  const CardsHandler* handler = _cardsHandler.get();
  // A level alone is enough for ownership: levelling up from 0 with 2 copies at a need of 2 leaves
  // level 1 and no copies.
  if (card.Level() > 0 || card.CardCount() > 0) {
    ShowObject(upgradeHolder, true);
    const int32_t needed = handler ? handler->GetNeededCard(card) : 0;
    // Zero means there is no need to show, from a missing handler or from the rule itself, and it
    // must not reach the division below.
    if (needed != 0) {
      if (upgradeCardCountText) upgradeCardCountText->text = fmt::format("{0}/{1}", card.CardCount(), needed);
      if (card.IsReadyToUpgrade()) {
        ShowObject(upgradeNormalHolder, false);
        ShowObject(upgradeFullHolder, true);
      } else {
        ShowObject(upgradeNormalHolder, true);
        ShowObject(upgradeFullHolder, false);
        if (upgradeCardSlider)
          upgradeCardSlider->SetValue(static_cast<float>(card.CardCount()) / static_cast<float>(needed));
      }
    } else {
      ShowObject(upgradeNormalHolder, false);
      ShowObject(upgradeFullHolder, false);
      if (upgradeCardCountText) upgradeCardCountText->text = "";
    }
    if (equipButton) equipButton->interactable = handler && handler->IsThereSpace();
  } else {
    if (equipButton) equipButton->interactable = false;
    ShowObject(upgradeHolder, false);
  }
  if (equipButton) equipButton->gameObject().SetActive(!card.IsEquipped);
  ShowObject(unequipButton, card.IsEquipped);
  if (enhanceButton) enhanceButton->interactable = card.IsReadyToUpgrade();
  const size_t rarity = static_cast<size_t>(card.Rarity());
  if (rarity < iconBGs.size()) ShowObject(iconBGs[rarity], true);
  if (rarity < nameBGs.size()) ShowObject(nameBGs[rarity], true);
  if (nameText) nameText->text = card.Name();
  if (descriptionText) descriptionText->text = card.Description();
  if (levelText) levelText->text = fmt::format("{0}", card.Level() + 1);
}

void CardPanel::RunOpenClose(bool value) {
  // A close still waiting would otherwise hide the frame of a panel opened again meanwhile.
  if (openClose_) StopCoroutine(openClose_);
  openClose_ = StartCoroutine(SetPanelActiveEnum(value));
}

engine::Routine CardPanel::SetPanelActiveEnum(bool value) {
  if (value) {
    ShowObject(frame, true);
    if (anim) anim->SetTrigger("show");
    co_return;
  }
  if (anim) anim->SetTrigger("hide");
  co_await engine::WaitForSecondsRealtime(kCloseSeconds);
  ShowObject(frame, false);
}

void CardPanel::Enhance() {
  if (!CanAct()) return;
  // LevelUp spends the copies by its own rule; the change is announced after it so that the save
  // holds the new level, and the panel is redrawn last.
  _card->LevelUp();
  if (CardsHandler* handler = _cardsHandler.get()) handler->UpdateUI();
  if (upgradeFX) upgradeFX->Play();
  if (CardsHandler* handler = _cardsHandler.get()) handler->OnCardChanged.Invoke();
  UpdateUI();
}

void CardPanel::Equip() {
  if (!CanAct()) return;
  // EquipItem only starts the choice of a slot, so the panel leaves now and the card is placed
  // after a slot is tapped.
  if (CardsHandler* handler = _cardsHandler.get()) handler->EquipItem(_card);
  RunOpenClose(false);
  isActive_ = false;
}

void CardPanel::Unequip() {
  if (!CanAct()) return;
  if (CardsHandler* handler = _cardsHandler.get()) handler->UnquipItem(_card);
  RunOpenClose(false);
  isActive_ = false;
}

void CardPanel::CloseButton() { Close(); }

// Does not ask CanAct, so the panel can be closed during a reveal too. The card stays stored, but
// isActive_ keeps the buttons from acting on it.
void CardPanel::Close() {
  RunOpenClose(false);
  isActive_ = false;
}

}  // namespace Korvel::Cards
