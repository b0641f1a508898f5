/*
 * Runs the stat shop. Awake numbers the rows, loads their saved levels and hooks their buy
 * controls; Start then writes the effect texts and subscribes to balance changes. A press goes
 * from StatUI::onPurchased to the row's Buy, which pays, steps the price and calls UpgradeStat to
 * raise and save the shared record.
 */
#include "game/stats/StatsHandler.h"

#include "game/economy/CurrenciesHandler.h"
#include "game/economy/NumberExtensions.h"
#include "game/helpers/SceneInstance.h"
#include "game/stats/StatUI.h"

#include <cmath>
#include <fmt/format.h>
#include <limits>

namespace Korvel::Stats {

namespace {

// The negated price as a whole amount, truncated toward zero; a price past the 64-bit range pays its end
// instead of overflowing the conversion.
int64_t NegatedWholePrice(float price) {
  // A price of 12.7 becomes -12.7 and ends as -12.
  const double negated = -static_cast<double>(price);
  // NaN would fail both range tests below and reach a conversion that is undefined for it.
  if (std::isnan(negated)) return 0;
  if (negated <= static_cast<double>(std::numeric_limits<int64_t>::min())) return std::numeric_limits<int64_t>::min();
  // As a double the maximum rounds up to 2^63, which no longer fits, so equality has to be caught
  // here as well.
  if (negated >= static_cast<double>(std::numeric_limits<int64_t>::max())) return std::numeric_limits<int64_t>::max();
  return static_cast<int64_t>(negated);
}

}  // namespace

StatsHandler::StatUnit::StatUnit(Stat& shown, engine::Ref<StatUI> ui)
    : statType(shown.StatType()), stat(&shown), statUI(std::move(ui)) {
  if (statUI) statUI->Init(shown);
}

void StatsHandler::StatUnit::Init() {
  StatsHandler* handler = Instance.get();
  stat = handler ? handler->GetStat(statType) : nullptr;
  // A row whose type the asset lacks gets no purchase listener, and CanBuy stays false for it.
  if (!stat) return;
  stat->Load();
  // Continue where the saved level stands, at the price those purchases would have reached.
  level += stat->Level();
  // With a scene price of 100, an offset of 25 and saved level 3, the price becomes 175. Both sums
  // add to the scene's values, so running Init twice on a row would count the saved level twice.
  price += offset * static_cast<float>(stat->Level());
  if (statUI) {
    engine::Ref<StatsHandler> owner(handler);
    // The listener holds the row's index rather than its address, since the vector may move its
    // rows; the bounds are checked again at each press.
    const int32_t row = id;
    statUI->onPurchased.AddListener([owner, row] {
      if (owner && row >= 0 && static_cast<size_t>(row) < owner->stats.size()) owner->stats[static_cast<size_t>(row)].Buy();
    });
    statUI->Init(*stat);
  }
}

// Covers the level limit only; StatUI::UpdateUI adds whether the balance covers the price.
bool StatsHandler::StatUnit::CanBuy() const { return stat && level < stat->MaxLevel(); }

float StatsHandler::StatUnit::GetEffect() const { return stat ? stat->GetEffect() : 0.f; }

std::string StatsHandler::StatUnit::EffectText(float effect) const {
  // An effect of 0.25 with multiplier 100 and offset 5 shows as 30.0 between the prefix and
  // suffix.
  const float shown = offset + UITextMultiplier * effect;
  const std::string value =
      isUsingUnitText ? Helpers::NumberExtensions::ToUnitString(shown) : fmt::format("{0:.1f}", shown);
  return prefix + value + suffix;
}

void StatsHandler::StatUnit::SetText(const Stat& shown) {
  const int32_t l = shown.Level();
  // At the maximum level both texts are the same, because EffectAt clamps the level above it.
  if (statUI) statUI->SetFromToTexts(EffectText(shown.EffectAt(l)), EffectText(shown.EffectAt(l + 1)));
}

void StatsHandler::StatUnit::UpdatePurchaseUI() { UpdateUI(); }

void StatsHandler::StatUnit::UpdateUI() {
  if (statUI) statUI->UpdateUI(price, CanBuy());
}

// The order matters: payment uses the current price, and only then does the price step up. At 100
// with an offset of 25, this level costs 100 and the next 125. The closing refresh shows the new
// level and price, replacing whatever a balance change displayed midway.
void StatsHandler::StatUnit::Buy() {
  if (!stat || level >= stat->MaxLevel()) {
    UpdateUI();
    return;
  }
  level = std::min(level + 1, stat->MaxLevel());
  if (statUI) statUI->OnPurchasedSucceeded();
  StatsHandler* handler = Instance.get();
  if (CurrenciesHandler* currencies = CurrenciesHandler::GetInstance(); currencies && handler)
    currencies->UpdateCurrency(NegatedWholePrice(price), handler->BuyCurrencyType, false, false);
  price += offset;
  if (handler) handler->UpgradeStat(id);
  UpdatePurchaseUI();
}

StatsHandler* StatsHandler::GetInstance() { return Helpers::RegisteredOrFound(Instance); }

Stat* StatsHandler::GetStat(StatTypes statType) const { return statsDB ? statsDB->GetStat(statType) : nullptr; }

float StatsHandler::GetStatValue(StatTypes statType) const {
  const Stat* stat = GetStat(statType);
  return stat ? stat->GetEffect() : 0.f;
}

// Charges nothing and leaves the row's own `level` and `price` alone; Buy steps those. Listeners
// are told last, so they read the new effect. An index out of range or a row without a record does
// nothing.
void StatsHandler::UpgradeStat(int32_t i) {
  if (i < 0 || static_cast<size_t>(i) >= stats.size()) return;
  StatUnit& row = stats[static_cast<size_t>(i)];
  if (!row.stat) return;
  row.stat->Upgrade();
  row.SetText(*row.stat);
  OnStatChanged.Invoke();
}

void StatsHandler::UpdatePurchaseUI() {
  for (StatUnit& row : stats) row.UpdatePurchaseUI();
}

void StatsHandler::Awake() {
  Instance = this;
  for (size_t i = 0; i < stats.size(); ++i) {
    // Must come before Init, which captures the id for the purchase listener.
    stats[i].id = static_cast<int32_t>(i);
    stats[i].Init();
  }
}

void StatsHandler::Start() {
  for (StatUnit& row : stats)
    if (row.stat) row.SetText(*row.stat);
  if (CurrenciesHandler* currencies = CurrenciesHandler::GetInstance()) {
    // Remembered so that OnDestroy unsubscribes from this same handler, whichever one is
    // registered by then.
    currencies_ = currencies;
    engine::Ref<StatsHandler> self(this);
    currencies->OnCurrencyChanged.Add(this, [self] {
      if (self) self->UpdatePurchaseUI();
    });
  }
  UpdatePurchaseUI();
}

void StatsHandler::OnDestroy() {
  if (CurrenciesHandler* currencies = currencies_.get()) currencies->OnCurrencyChanged.Remove(this);
}

}  // namespace Korvel::Stats
