/*
 * Draws one card record into its widgets and passes clicks on to the card panel. SetCard binds the
 * record and forces a full draw; later UpdateUI calls compare the record with the snapshot in
 * `shown_` and return early when nothing visible changed. Code that alters the widgets by another
 * path has to drop that snapshot, as SetLocked does.
 */
#include "game/cards/CardBehaviour.h"

#include "engine/anim/Animator.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/cards/CardPanel.h"
#include "game/cards/CardsHandler.h"
#include "game/cards/ShowObject.h"
#include "game/helpers/BehaviourExtensions.h"

#include <fmt/compile.h>
#include <fmt/format.h>

namespace Korvel::Cards {


void CardBehaviour::Start() {
  // The handler comes from SetCard, so without an earlier SetCard call nothing is scheduled here.
  if (anim && _cardsHandler && _cardsHandler->isActiveAndEnabled())
    Helpers::BehaviourExtensions::SetEnabledDelayed(*anim, false, *_cardsHandler, 1.f);
}

void CardBehaviour::SetCard(CardRef card, CardsHandler* cardsHandler) {
  _card = std::move(card);
  _cardsHandler = cardsHandler;
  shown_.reset();
  if (!_card) return;
  UpdateUI();
  // Rarity is not part of the snapshot, so UpdateUI never refreshes these markers.
  SetRareness(_card->Rarity());
}

void CardBehaviour::UpdateUI() {
  if (!_card) return;
  const Card& card = *_card;
  const CardsHandler* handler = CardsHandler::GetInstance();
  // Without a handler this is 0, which blanks the upgrade label and hides the bar below.
  const int32_t needed = handler ? handler->GetNeededCard(card) : 0;
  const bool ready = card.IsReadyToUpgrade();
  Shown now{&card, card.Level(), card.CardCount(), needed, card.IsEquipped, ready, {}};
  if (shown_ && shown_->card == now.card && shown_->level == now.level && shown_->copies == now.copies &&
      shown_->needed == now.needed && shown_->equipped == now.equipped && shown_->ready == now.ready &&
      shown_->icon.glyph == card.Icon().glyph && shown_->icon.color == card.Icon().color &&
      shown_->icon.background == card.Icon().background)
    return;
  // The icon is copied only once a redraw is certain, so an unchanged card costs no copy.
  now.icon = card.Icon();
  // This also shows the upgrade bar of an unlocked card, so it must run before the branch that may
  // hide it again.
  SetLocked(card.Level() == 0 && card.CardCount() == 0);
  ShowObject(equippedCover, card.IsEquipped);
  if (icon) ShowCardIcon(*icon, card.Icon());
  // Compiled formats: the collection redraws every view after each change (250 views' labels when a pack
  // joins it), and parsing the format at run time was most of that frame.
  if (levelText) levelText->text = fmt::format(FMT_COMPILE("{0}"), card.Level() + 1);
  ShowObject(readyToUpgrade, ready);
  ShowObject(normalUpgrade, !ready);
  if (needed != 0) {
    if (upgradeText) upgradeText->text = fmt::format(FMT_COMPILE("{0}/{1}"), card.CardCount(), needed);
    // With 3 copies of 4 needed the label reads 3/4 and the slider gets 0.75; integer division
    // would give 0.
    if (upgradeSlider) upgradeSlider->SetValue(static_cast<float>(card.CardCount()) / static_cast<float>(needed));
  } else {
    if (upgradeText) upgradeText->text = "";
    if (upgradeSlider) upgradeSlider->SetValue(0);
    ShowObject(upgradeHodler, false);
  }
  // Stored last because SetLocked above clears the snapshot.
  shown_ = std::move(now);
}

void CardBehaviour::SetLocked(bool value) {
  shown_.reset();
  ShowObject(lockCover, value);
  ShowObject(upgradeHodler, !value);
}

void CardBehaviour::SetRareness(CardRarity rarity) {
  for (const engine::Ref<engine::SceneObject>& marker : rarenesses) ShowObject(marker, false);
  const int index = static_cast<int>(rarity);
  if (index >= 0 && index < static_cast<int>(rarenesses.size())) ShowObject(rarenesses[static_cast<size_t>(index)], true);
}

void CardBehaviour::SetAsBought() {
  // This turns the upgrade bar on, so the hiding has to follow it. A later UpdateUI can show the
  // bar again, but not the level label, whose object it never reactivates.
  SetLocked(false);
  ShowObject(equippedCover, false);
  if (levelText) levelText->gameObject().SetActive(false);
  ShowObject(upgradeHodler, false);
  for (const engine::Ref<engine::SceneObject>& object : hideObjectsWhenItsBought) ShowObject(object, false);
}

void CardBehaviour::AddCard(int32_t amount) {
  if (!_card) return;
  _card->AddCard(amount);
  UpdateUI();
}

void CardBehaviour::OnClicked() {
  if (CardPanel* panel = CardPanel::GetInstance()) panel->ShowPanel(_card, _cardsHandler.get());
}

void CardBehaviour::Load(const std::optional<Card::SaveUnit>& saveUnit) {
  // Only the record changes; the widgets keep their old values until UpdateUI runs.
  if (_card) _card->Load(saveUnit);
}

}  // namespace Korvel::Cards
