// Card buying: the two pack offers, the draw that leans toward rarer cards as the bought-card level grows,
// and the reveal that shows the drawn cards one by one while the bar fills toward the next level.
#include "engine/anim/Animator.h"
#include "engine/core/Random.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/cards/CardBehaviour.h"
#include "game/cards/CardsHandler.h"
#include "game/economy/CurrenciesHandler.h"
#include "game/economy/NumberExtensions.h"
#include "game/helpers/TransformExtensions.h"
#include "game/ui/InfoPanel.h"

#include <fmt/format.h>

#include <algorithm>

namespace Korvel::Cards {

namespace {

void ShowOffer(const engine::Ref<engine::Text>& priceText, const engine::Ref<engine::Button>& button,
               const engine::Ref<engine::SceneObject>& cover, int64_t price, bool affordable) {
  if (priceText) priceText->text = Helpers::NumberExtensions::ToUnitString(price);
  if (button) button->interactable = affordable;
  if (cover) cover->SetActive(!affordable);
}

// False without a currencies handler, which is why Purchase can use the instance after this check
// without testing it again.
bool CanBuy(int64_t price, CurrencyTypes type) {
  const CurrenciesHandler* currencies = CurrenciesHandler::GetInstance();
  return currencies && currencies->CanBuy(static_cast<float>(price), type);
}

}  // namespace

void CardsHandler::UpdatePurchaseUI() {
  ShowOffer(priceText1, purchaseButton1, purchaseCover1, buyPrice1, CanBuy(buyPrice1, buyCurrencyType));
  ShowOffer(priceText2, purchaseButton2, purchaseCover2, buyPrice2, CanBuy(buyPrice2, buyCurrencyType));
}

// An id of 0 takes the first offer and every other id the second. The reveal is tested before
// paying because BuyCards refuses during a reveal, and the price would already be gone.
void CardsHandler::Purchase(int32_t id) {
  if (revealing_) return;
  const int64_t price = id == 0 ? buyPrice1 : buyPrice2;
  const int32_t amount = id == 0 ? buyAmount1 : buyAmount2;
  if (!CanBuy(price, buyCurrencyType)) return;
  CurrenciesHandler::GetInstance()->UpdateCurrency(-price, buyCurrencyType, false, false);
  BuyCards(amount);
}

void CardsHandler::BuyCards(int32_t count) {
  if (revealing_ || count <= 0 || !cards || cards->CardCount() == 0) return;
  // Held until the reveal's last step, or until OnDisable ends the routine early; Purchase,
  // BuyCards and the details panel all refuse meanwhile.
  revealing_ = true;
  // The reveal's first step runs now and still sees the counter before this purchase.
  StartCoroutine(BuyingCardEnum(count));
  boughtCardCounter += count;
}

void CardsHandler::CloseBoughtCardPanel() { boughtCardPanelActive = false; }

// A level past the table keeps the last entry rather than 0, so the end shows in
// IsBoughtCardLevelMaxedOut and not here. With the default table level 0 gives 50 and level 11,
// already the top, still gives 10000.
int32_t CardsHandler::GetNeededCardCount() const {
  if (buyUpgradeNeeededCardCount.empty()) return 0;
  const int32_t last = static_cast<int32_t>(buyUpgradeNeeededCardCount.size()) - 1;
  return buyUpgradeNeeededCardCount[static_cast<size_t>(std::clamp(boughtCardLevel, 0, last))];
}

bool CardsHandler::IsBoughtCardLevelMaxedOut() const {
  return boughtCardLevel >= static_cast<int32_t>(buyUpgradeNeeededCardCount.size());
}

float CardsHandler::CardPosition(int32_t countForward) const {
  const int32_t needed = GetNeededCardCount();
  return needed != 0 ? static_cast<float>(countForward + boughtCardCounter) / static_cast<float>(needed) : 0.f;
}

// Derived from the level, so it must be called after each change of boughtCardLevel, as
// UpdateLevel and Load do.
void CardsHandler::SetBoughtCardPosition() {
  const float levels = static_cast<float>(buyUpgradeNeeededCardCount.size());
  const float share = levels > 0 ? std::clamp(static_cast<float>(boughtCardLevel) / levels, 0.f, 1.f) : 1.f;
  boughtCardPosition = maxBoughtCardPosition * share;
}

// The draw centres on boughtCardPosition and strays by the curve's offset times randomRange; since
// the catalogue runs from common to rare, a higher position draws rarer cards. With 100 cards,
// position 0.5, offset -0.5 and range 0.5 the index is (0.5 - 0.25) * 100 = 25. Results beyond
// either end land on the first or the last card.
int32_t CardsHandler::GetRandomCardIndex() const {
  const int32_t n = cards ? cards->CardCount() : 0;
  if (n <= 0) return 0;
  const float t = engine::Random::Range(-1.f, 1.f);
  const float offset = randomCurve.Evaluate(t);
  const float x = std::clamp((boughtCardPosition + offset * randomRange) * static_cast<float>(n), 0.f,
                             static_cast<float>(n - 1));
  return static_cast<int32_t>(x);
}

void CardsHandler::UpdateLevel() {
  // The need has to be read while the level is still the old one: 55 counted at level 0 leaves 55
  // - 50 = 5 toward the next, where level 1's need of 100 would give -45.
  boughtCardCounter -= GetNeededCardCount();
  boughtCardLevel += 1;
  SetBoughtCardPosition();
  // The old and the new level, both counted from 1.
  if (Helpers::InfoPanel* info = Helpers::InfoPanel::GetInstance()) info->ShowPanel(1, boughtCardLevel, boughtCardLevel + 1);
}

engine::Routine CardsHandler::BuyingCardEnum(int32_t count) {
  boughtCardPanelActive = true;
  if (boughtCardPanelSlider && boughtCardCounterSlider) boughtCardPanelSlider->SetValue(boughtCardCounterSlider->value());
  if (boughtCardPanelText && boughtCardCounterText) boughtCardPanelText->text = boughtCardCounterText->text;
  if (boughtCardLevelText && levelText) boughtCardLevelText->text = levelText->text;
  if (boughtCardPanel) boughtCardPanel->SetActive(true);
  if (boughtCardHolder) Helpers::TransformExtensions::ClearChildren(*boughtCardHolder, 0, true, false);
  if (cardBuyAnim) cardBuyAnim->SetTrigger("show");

  // The start values are taken here because BuyCards raises the counter as soon as this routine
  // first waits. With 40 counted, 10 bought and 50 needed the bar aims at 50 / 50 = 1; a counter
  // already raised would give 60 / 50.
  const int32_t needed = GetNeededCardCount();
  const float targetBar = needed != 0 ? static_cast<float>(count + boughtCardCounter) / static_cast<float>(needed) : 1.f;
  const float startBar = boughtCardPanelSlider ? boughtCardPanelSlider->value() : 0.f;
  const int32_t startCounter = boughtCardCounter;
  const int32_t levels = static_cast<int32_t>(buyUpgradeNeeededCardCount.size());

  std::vector<CardRef> drawn;
  drawn.reserve(static_cast<size_t>(count));
  // Drawn before the first wait, so the whole pack comes from the level held at purchase.
  for (int32_t i = 0; i < count; ++i) drawn.push_back(cards->GetCard(GetRandomCardIndex()));

  if (boughtCardButton) boughtCardButton->SetActive(false);
  co_await engine::WaitForSecondsRealtime(kRevealStartSeconds);

  for (int32_t i = 0; i < count; ++i) {
    if (cardTemplate && boughtCardHolder) {
      engine::SceneObject& made = engine::Instantiate(*cardTemplate, boughtCardHolder.get());
      made.SetName("BoughtCard" + std::to_string(i));
      if (CardBehaviour* view = made.GetComponent<CardBehaviour>()) {
        view->SetCard(drawn[static_cast<size_t>(i)], this);
        view->SetAsBought();
      }
    }
    if (boughtCardLevel < levels) {
      // Single precision throughout, as the bar has always been drawn.
      const float f = std::clamp(static_cast<float>(i) / static_cast<float>(count), 0.f, 1.f);
      if (boughtCardPanelSlider) boughtCardPanelSlider->SetValue(startBar + f * (targetBar - startBar));
      // The number runs one ahead of the share: from 40 with a pack of 10, the first card shows 41
      // and the sixth 46.
      if (boughtCardPanelText)
        boughtCardPanelText->text = fmt::format(
            "{0} / {1}", static_cast<int32_t>(static_cast<float>(startCounter) + static_cast<float>(count) * f) + 1,
            GetNeededCardCount());
      if (boughtCardPanelSlider && boughtCardPanelSlider->value() >= 1.f && boughtCardPanelLevelUpFx &&
          !boughtCardPanelLevelUpFx->isPlaying())
        boughtCardPanelLevelUpFx->Play();
    }
    co_await engine::WaitForSecondsRealtime(kRevealCardSeconds);
  }

  if (boughtCardButton) boughtCardButton->SetActive(true);
  co_await engine::WaitWhile([this] { return boughtCardPanelActive; });
  co_await engine::WaitForSecondsRealtime(kRevealCloseSeconds);

  // The level goes first because AddCard raises OnCardChanged, which saves the counter and the
  // level together with the new copies.
  if (boughtCardCounter >= GetNeededCardCount()) UpdateLevel();
  AddCard(drawn);
  if (cardBuyAnim) cardBuyAnim->SetTrigger("hide");
  co_await engine::WaitForSecondsRealtime(kRevealHideSeconds);
  if (boughtCardPanel) boughtCardPanel->SetActive(false);
  // Cleared only after the panel is hidden, so no purchase or details panel starts while it is
  // still leaving.
  revealing_ = false;
}

}  // namespace Korvel::Cards
