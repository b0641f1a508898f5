/*
 * Fills one stat row's widgets and plays its purchase effects. Init ties the row to a stat record
 * and writes the texts that don't depend on the level; UpdateUI refreshes the level, price and buy
 * control afterwards. A widget reference left unset is skipped.
 */
#include "game/stats/StatUI.h"

#include "engine/anim/Animator.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/economy/CurrenciesHandler.h"
#include "game/economy/NumberExtensions.h"
#include "game/stats/Stat.h"
#include "game/stats/StatsHandler.h"
#include "game/ui/HoldButton.h"

#include <fmt/format.h>

namespace Korvel::Stats {

void StatUI::Init(Stat& shown) {
  // Keeps the record's address, so UpdateUI reads the level as it stands at that moment.
  stat = &shown;
  if (icon) icon->sprite = shown.Icon();
  if (nameText) nameText->text = shown.Name();
  if (descriptionText) descriptionText->text = shown.Description();
}

void StatUI::UpdateUI(float price, bool canBuy) {
  if (stat) {
    // With a maximum of 10, level 9 hides the marker, while 10 and anything above show it.
    if (levelMaxedOut) levelMaxedOut->SetActive(stat->Level() >= stat->MaxLevel());
    // The stat's own level: a new stat reads "Level 0".
    if (levelText) levelText->text = fmt::format("Level {0}", stat->Level());
  }
  if (priceText) priceText->text = Helpers::NumberExtensions::ToUnitString(price);
  // Stays false when the currency handler or the registered StatsHandler is absent, which leaves
  // the control disabled.
  bool affordable = false;
  const StatsHandler* handler = StatsHandler::Instance.get();
  if (CurrenciesHandler* currencies = CurrenciesHandler::GetInstance(); currencies && handler)
    affordable = currencies->CanBuy(price, handler->BuyCurrencyType);
  SetInteractable(canBuy && affordable);
}

void StatUI::SetFromToTexts(const std::string& fromText, const std::string& toText) {
  if (from) from->text = fromText;
  if (to) to->text = toText;
}

void StatUI::SetInteractable(bool interactable) {
  // When both controls are set, the ordinary button wins and the hold button's state is left
  // untouched.
  if (buyButton) {
    buyButton->interactable = interactable;
  } else if (holdButton) {
    holdButton->interactable(interactable);
  } else {
    engine::Log::Error("No button found.");
  }
}

// Only the visible feedback; the level and the payment are handled by StatUnit::Buy, which calls
// this.
void StatUI::OnPurchasedSucceeded() {
  for (const engine::Ref<engine::ParticleSystem>& fx : onPurchaseFXs)
    if (fx) fx->Play();
  for (const engine::Ref<engine::Animator>& animator : onPurchaseAnimators)
    if (animator) animator->SetTrigger(kPurchaseTrigger);
}

}  // namespace Korvel::Stats
