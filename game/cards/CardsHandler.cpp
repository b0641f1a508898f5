/*
 * Owns the player's card collection: one view per catalogue card, the equip slots, and their
 * saving. Start builds the views, with view k standing for card ID k, restores the save and only
 * then listens to its own OnCardChanged, which from there on redraws and saves after each change.
 * Equipping is a routine that waits while IsEquipping is set; a slot tap or an interruption clears
 * it. A slot and its card's IsEquipped flag change together in EquipCard and UnequipCard. Bought
 * cards come in through AddCard.
 */
#include "game/cards/CardsHandler.h"
#include "game/cards/ShowObject.h"

#include "engine/anim/Animator.h"
#include "engine/core/Random.h"
#include "engine/store/Prefs.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/cards/CardBehaviour.h"
#include "game/cards/CardPanel.h"
#include "game/economy/CurrenciesHandler.h"
#include "game/economy/SaveLoadManager.h"
#include "game/helpers/BehaviourExtensions.h"
#include "game/helpers/JsonText.h"
#include "game/helpers/SerializedList.h"
#include "game/helpers/UIExtensions.h"

#include <fmt/compile.h>
#include <fmt/format.h>

#include <algorithm>

namespace Korvel::Cards {

namespace {

// One row per rarity, all alike: entry k is the number of copies that takes a card from level k to
// k + 1, so level 0 needs 2, level 13 needs 1000 and level 14 is the top. The extra last row is
// reached only by a rarity value past the known five.
std::vector<Helpers::SerializedArray<int32_t>> DefaultNeededCardCounts() {
  const std::vector<int32_t> counts{2, 4, 6, 8, 14, 30, 60, 80, 120, 150, 200, 275, 500, 1000};
  std::vector<Helpers::SerializedArray<int32_t>> rows;
  for (int r = 0; r < kCardRarityCount; ++r) {
    Helpers::SerializedArray<int32_t> row;
    row.array = counts;
    rows.push_back(row);
  }
  Helpers::SerializedArray<int32_t> none(1);  // a single 0: nothing more to reach
  rows.push_back(none);
  return rows;
}

}  // namespace

CardsHandler::CardsHandler()
    : neededCardCountsPerRarity(DefaultNeededCardCounts()),
      buyUpgradeNeeededCardCount{50, 100, 200, 500, 900, 1300, 1800, 3000, 5000, 7500, 10000},
      randomCurve(engine::AnimationCurve::Linear(-1, -1, 1, 1)) {}

CardsHandler* CardsHandler::GetInstance() {
  if (CardsHandler* live = _instance.get()) return live;
  if (!engine::Engine::TryCurrent()) return nullptr;
  CardsHandler* found = engine::SceneManager::GetActiveScene().FindObjectOfType<CardsHandler>();
  _instance = found;
  return found;
}

void CardsHandler::Awake() {
  if (!_instance) _instance = this;
}

std::string CardsHandler::Key(std::string_view suffix) const {
  return (cards ? cards->Name() : std::string()) + std::string(suffix);
}

// ---- The needed-card rule -------------------------------------------------------------------------------

const Helpers::SerializedArray<int32_t>* CardsHandler::NeededRow(const Card& card) const {
  if (neededCardCountsPerRarity.empty()) return nullptr;
  const int last = static_cast<int>(neededCardCountsPerRarity.size()) - 1;
  return &neededCardCountsPerRarity[static_cast<size_t>(std::clamp(static_cast<int>(card.Rarity()), 0, last))];
}

// Zero comes from a missing or empty row or a stored 0. A level past the row keeps the last entry:
// in a 14-entry row level 14 still gives 1000, so LevelUp asks IsCardMaxedOut first.
int32_t CardsHandler::GetNeededCard(const Card& card) const {
  const Helpers::SerializedArray<int32_t>* row = NeededRow(card);
  if (!row || row->Length() == 0) return 0;
  return (*row)[std::clamp(card.Level(), 0, row->Length() - 1)];
}

bool CardsHandler::IsCardMaxedOut(const Card& card) const {
  const Helpers::SerializedArray<int32_t>* row = NeededRow(card);
  return !row || card.Level() >= row->Length();
}

// ---- Queries --------------------------------------------------------------------------------------------

CardRef CardsHandler::GetCard(int32_t i) const { return cards ? cards->GetCard(i) : nullptr; }

std::vector<CardRef> CardsHandler::GetEquippedCards() const {
  std::vector<CardRef> equipped;
  equipped.reserve(equipSlots.size());
  for (const EquipSlot& slot : equipSlots) equipped.push_back(slot);
  return equipped;
}

bool CardsHandler::IsEquippedSlotFull(int32_t i) const {
  if (i < 0 || i >= static_cast<int32_t>(equipSlots.size())) return false;
  return !equipSlots[static_cast<size_t>(i)].IsEmpty();
}

// Full slots count as space, since EquipCard first takes the old card out; there is none only
// without an unlocked slot.
bool CardsHandler::IsThereSpace() const {
  return std::any_of(equipSlots.begin(), equipSlots.end(), [](const EquipSlot& s) { return !s.IsLocked(); });
}

// Needs both halves: an unlocked empty slot and an owned card to put there. A card counts as owned
// with a level or a copy, because levelling up may spend its last copy.
bool CardsHandler::IsRemindable() const {
  const bool openEmptySlot = std::any_of(equipSlots.begin(), equipSlots.end(),
                                         [](const EquipSlot& s) { return s.IsEmpty() && !s.IsLocked(); });
  if (!openEmptySlot || !cards) return false;
  return std::any_of(cards->cards.begin(), cards->cards.end(), [](const CardRef& c) {
    return c && (c->Level() > 0 || c->CardCount() > 0) && !c->IsEquipped;
  });
}

void CardsHandler::TriggerSlotRemind() {
  for (EquipSlot& slot : equipSlots) {
    if (slot.IsEmpty()) {
      slot.TriggerRemind();
      return;
    }
  }
}

// ---- Changes --------------------------------------------------------------------------------------------

void CardsHandler::UpdateUI() {
  for (const engine::Ref<CardBehaviour>& view : spawnedCards)
    if (view) view->UpdateUI();
  for (EquipSlot& slot : equipSlots) slot.UpdateUI();
  // Asked first because GetNeededCardCount keeps returning the last entry at the top level, which
  // would show progress toward a level that does not exist.
  if (IsBoughtCardLevelMaxedOut()) {
    if (levelText) levelText->text = "Level MAX";
    if (boughtCardCounterText) boughtCardCounterText->text = "";
    if (boughtCardCounterSlider) boughtCardCounterSlider->SetValue(1);
  } else {
    const int32_t needed = GetNeededCardCount();
    if (levelText) levelText->text = fmt::format(FMT_COMPILE("Level {0}"), boughtCardLevel + 1);
    if (boughtCardCounterText) boughtCardCounterText->text = fmt::format(FMT_COMPILE("{0}/{1}"), boughtCardCounter, needed);
    if (boughtCardCounterSlider)
      boughtCardCounterSlider->SetValue(needed != 0 ? static_cast<float>(boughtCardCounter) / needed : 0.f);
  }
}

void CardsHandler::AddCard(const std::vector<CardRef>& cardsToAdd) {
  for (const CardRef& card : cardsToAdd) {
    if (!card) continue;
    const int32_t id = card->ID();
    CardBehaviour* view = id >= 0 && id < static_cast<int32_t>(spawnedCards.size())
                              ? spawnedCards[static_cast<size_t>(id)].get()
                              : nullptr;
    // Through the view's own record; the view is redrawn with the whole list below, once, not once a copy.
    if (view) {
      if (view->card()) view->card()->AddCard(1);
    } else {
      card->AddCard(1);
    }
  }
  // Raised once for the whole list, so a pack of 50 cards costs one save here instead of 50.
  OnCardChanged.Invoke();
  UpdateUI();
}

void CardsHandler::UnquipItem(CardRef card) {
  if (!card) return;
  for (EquipSlot& slot : equipSlots) {
    if (!slot.IsEmpty() && slot._card == card) {
      slot.UnequipCard();
      break;
    }
  }
  OnCardChanged.Invoke();
}

// Brings the bought card's view to the front of the list. Only its place among the siblings
// changes; spawnedCards keeps its order, so the ID still finds the view.
void CardsHandler::OnCardPurchased(int32_t index) {
  if (cardsScrollBar) cardsScrollBar->SetVerticalNormalizedPosition(1);
  if (index < 0 || index >= static_cast<int32_t>(spawnedCards.size())) return;
  if (CardBehaviour* view = spawnedCards[static_cast<size_t>(index)].get()) view->transform().SetSiblingIndex(0);
}

void CardsHandler::CheckUnlockedSlots() {
  for (EquipSlot& slot : equipSlots) slot.SetLocked();
}

// ---- Equipping ------------------------------------------------------------------------------------------

void CardsHandler::EquipItem(CardRef card) {
  equippedCard = std::move(card);
  // A choice already waiting takes the new card; a second sequence would equip twice.
  if (equipping_) return;
  if (spawnedCardHolderOnUI) spawnedCardHolderOnUI->gameObject().SetActive(false);
  StartCoroutine(EquippingItem());
}

// Runs one slot choice from the shake to the placing. The wait ends when EquippedItemSlot picks a
// slot or InterruptEquipping gives up; CardPanel also refuses to open while IsEquipping holds,
// which leaves the slot taps to the choice.
engine::Routine CardsHandler::EquippingItem() {
  equipping_ = true;
  IsEquipping = true;
  if (equippingCardImage && equippedCard) ShowCardIcon(*equippingCardImage, equippedCard->Icon());
  ShowObject(equippingCardHolder, true);
  for (EquipSlot& slot : equipSlots) slot.Shake(true);
  co_await engine::WaitWhile([] { return IsEquipping; });
  for (EquipSlot& slot : equipSlots) slot.Shake(false);
  // After an interruption equippedCard is null and EquipCard returns at once, so an index left
  // from an earlier choice changes no slot.
  if (equippedSlotIndex >= 0 && equippedSlotIndex < static_cast<int32_t>(equipSlots.size()))
    equipSlots[static_cast<size_t>(equippedSlotIndex)].EquipCard(equippedCard, this, false, false);
  equipping_ = false;
  OnCardChanged.Invoke();
  if (spawnedCardHolderOnUI) spawnedCardHolderOnUI->gameObject().SetActive(true);
  ShowObject(equippingCardHolder, false);
}

// During a choice a tap answers EquippingItem's wait; otherwise it opens the details of the slot's
// card. A locked slot ignores both.
void CardsHandler::EquippedItemSlot(int32_t i) {
  if (i < 0 || i >= static_cast<int32_t>(equipSlots.size())) return;
  const EquipSlot& slot = equipSlots[static_cast<size_t>(i)];
  if (slot.IsLocked()) return;
  if (IsEquipping) {
    equippedSlotIndex = i;
    IsEquipping = false;
    return;
  }
  if (CardPanel* panel = CardPanel::GetInstance()) panel->ShowPanel(slot, this);
}

void CardsHandler::InterruptEquipping() {
  // Dropping the card is what turns the end of the wait into a cancellation; EquippingItem still
  // runs its closing steps.
  equippedCard = nullptr;
  IsEquipping = false;
}

void CardsHandler::SlotButton(int32_t index) {
  if (index < 0 || index >= static_cast<int32_t>(equipSlots.size())) return;
  if (CardPanel* panel = CardPanel::GetInstance()) panel->ShowPanel(equipSlots[static_cast<size_t>(index)], this);
}

// ---- Start, save and load -------------------------------------------------------------------------------

void CardsHandler::Start() {
  spawnedCards.clear();
  const int32_t count = cards ? cards->CardCount() : 0;
  spawnedCards.reserve(static_cast<size_t>(count));
  for (int32_t k = 0; k < count; ++k) {
    CardBehaviour* view = nullptr;
    if (cardTemplate) {
      engine::SceneObject& made = engine::Instantiate(*cardTemplate, spawnedCardHolderOnUI.get());
      // Taps, scripts and the autopilot find a card's view by the card's ID, wherever the list moved it.
      made.SetName("Card" + std::to_string(k));
      view = made.GetComponent<CardBehaviour>();
      if (view) view->SetCard(cards->GetCard(k), this);
    }
    // Stored even when null, because the index is the card's ID and a gap would shift every later
    // card.
    spawnedCards.emplace_back(view);
  }
  // Loading comes before the listeners are added: EquipCard raises OnCardChanged for each slot
  // restored, and each time a collection only half loaded would be redrawn and saved.
  Load();
  CheckUnlockedSlots();
  engine::Ref<CardsHandler> self = this;
  OnCardChanged.Add(this, [self] {
    if (self) self->UpdateUI();
  });
  OnCardChanged.Add(this, [self] {
    if (self) self->Save();
  });
  if (CurrenciesHandler* currencies = CurrenciesHandler::GetInstance())
    currencies->AddCurrencyOnChangedAction(buyCurrencyType, [self] {
      if (self) self->UpdatePurchaseUI();
    });
  UpdatePurchaseUI();
  UpdateUI();
}

void CardsHandler::Save() {
  // The texts go straight into buffers kept from the last save: a save on every change, a hundred records each.
  Helpers::JsonListText levels(savedLevelsText_);
  const int32_t count = cards ? cards->CardCount() : 0;
  for (int32_t k = 0; k < count; ++k) {
    const CardBehaviour* view = k < static_cast<int32_t>(spawnedCards.size()) ? spawnedCards[static_cast<size_t>(k)].get()
                                                                              : nullptr;
    if (view)
      levels.Add(view->GetSaveUnit());
    else if (CardRef card = cards->GetCard(k))
      levels.Add(card->GetSaveUnit());
  }
  // Saved entries beyond the catalogue are written back behind the known cards. With 100 cards and
  // 103 saved entries, places 100 to 102 survive for a catalogue that has them again.
  for (const Card::SaveUnit& unknown : unknownSavedCards_) levels.Add(unknown);
  levels.Close();
  Helpers::JsonListText slots(savedSlotsText_);
  for (const EquipSlot& slot : equipSlots) slots.Add(slot.CardID());
  slots.Close();
  const SavedKeys& keys = SavedKeysNow();
  // The levels, the bought-card counter and the slots change together: a kill at any instant leaves the
  // collection as it was or as it is now, never a card equipped that its saved levels do not own yet.
  engine::Prefs::WriteTogether([&] {
    engine::Prefs::SetString(keys.levels, savedLevelsText_);
    SaveLoadManager::SetCardCounter(keys.boughtCards, boughtCardCounter, boughtCardLevel);
    engine::Prefs::SetString(keys.slots, savedSlotsText_);
    return true;
  });
}

// Builds the key texts again only when the catalogue's name differs from the one they were made
// for, since a save runs on every change.
const CardsHandler::SavedKeys& CardsHandler::SavedKeysNow() {
  const std::string_view catalogue = cards ? std::string_view(cards->Name()) : std::string_view();
  if (!savedKeys_ || savedKeys_->catalogue != catalogue)
    savedKeys_ = SavedKeys{std::string(catalogue), Key(SaveLoadManager::cardLevels),
                           SaveLoadManager::CardCounterKeysOf(Key(SaveLoadManager::boughtCards)),
                           Key(SaveLoadManager::equippedCards)};
  return *savedKeys_;
}

void CardsHandler::Load() {
  Helpers::SerializedList<Card::SaveUnit> levels;
  levels.Load(Key(SaveLoadManager::cardLevels));
  unknownSavedCards_.clear();
  const int32_t count = cards ? cards->CardCount() : 0;
  for (int32_t k = 0; k < count; ++k) {
    // Three cases: a saved entry is loaded, a card past a shorter list is left alone, and with
    // nothing saved at all each card loads an empty value. With 90 entries for 100 cards, 0 to 89
    // are loaded and 90 to 99 skipped.
    std::optional<Card::SaveUnit> saved;
    if (k < levels.Count()) saved = levels[k];
    else if (levels.Count() > 0) continue;  // cards past a shorter list keep the level they have
    CardBehaviour* view = k < static_cast<int32_t>(spawnedCards.size()) ? spawnedCards[static_cast<size_t>(k)].get()
                                                                        : nullptr;
    if (view)
      view->Load(saved);
    else if (CardRef card = cards->GetCard(k))
      card->Load(saved);
  }
  for (int32_t k = count; k < levels.Count(); ++k) unknownSavedCards_.push_back(levels[k]);

  const SaveLoadManager::CardCounter counter = SaveLoadManager::GetCardCounter(Key(SaveLoadManager::boughtCards));
  boughtCardCounter = std::max(counter.count, 0);
  boughtCardLevel = std::max(counter.level, 0);
  SetBoughtCardPosition();

  Helpers::SerializedList<int32_t> slots;
  slots.Load(Key(SaveLoadManager::equippedCards));
  std::vector<int32_t> placed;
  for (size_t i = 0; i < equipSlots.size(); ++i) {
    // A slot past the saved list gets -1, and GetCard gives null for an ID outside the catalogue,
    // so both end as empty slots. An ID seen before is refused: saved 7, 7 puts card 7 in the
    // first slot and empties the second, as a card has one IsEquipped flag for all slots.
    const int32_t id = static_cast<int32_t>(i) < slots.Count() ? slots[static_cast<int32_t>(i)] : -1;
    CardRef card = id != -1 ? GetCard(id) : nullptr;
    if (card && std::find(placed.begin(), placed.end(), id) == placed.end()) {
      equipSlots[i].EquipCard(card, this, false, false);
      placed.push_back(id);
    } else {
      equipSlots[i].UnequipCard();
    }
  }
  watchedRewardedCount =
      SaveLoadManager::GetCardWatchedRewardedCount(Key(SaveLoadManager::watchedRewardedForCards));
}

void CardsHandler::OnDisable() {
  // Routines end with the component: a choice or a reveal that can no longer finish must not keep the
  // details panel shut or block later purchases.
  if (equipping_) {
    // IsEquipping is shared by all handlers, so it is cleared only when this one's own choice was
    // running.
    IsEquipping = false;
    equipping_ = false;
  }
  revealing_ = false;
}

void CardsHandler::OnDestroy() {
  if (_instance.get() == this) _instance = nullptr;
}

// ---- Equip slots ----------------------------------------------------------------------------------------

void CardsHandler::EquipSlot::SetLocked() {
  if (lockedText) lockedText->text = fmt::format("Unlocks at {0}", unlockStage);
  // The stage itself is open: with unlockStage 5, level 4 is locked and level 5 is not.
  isLocked = SaveLoadManager::GetFakeLevel() < unlockStage;
  ShowObject(lockCover, isLocked);
}

void CardsHandler::EquipSlot::EquipCard(CardRef card, CardsHandler* cardsHandler, bool /*fromStart*/, bool ignoreAnim) {
  if (!card || isLocked) return;
  // Emptying the slot first frees the old card's IsEquipped flag and hides its rarity background,
  // which could otherwise stay on beside the new one.
  if (!isEmpty) UnequipCard();
  _card = card;
  isEmpty = false;
  card->IsEquipped = true;
  _cardHandler = cardsHandler;
  // Raised once slot and card agree, so the save made by the listener already holds the new card;
  // what follows only draws the slot.
  if (cardsHandler) cardsHandler->OnCardChanged.Invoke();
  if (icon) {
    // UnequipCard leaves the alpha at 0 and ShowCardIcon keeps the alpha it finds, so the icon
    // must be made visible here.
    SetCardIconAlpha(*icon, 1);
    ShowCardIcon(*icon, card->Icon());
  }
  const int rarity = static_cast<int>(card->Rarity());
  if (rarity >= 0 && rarity < static_cast<int>(bgs.size())) ShowObject(bgs[static_cast<size_t>(rarity)], true);
  if (!ignoreAnim && anim) anim->SetTrigger(kIdleTrigger);
  if (levelText && levelText->transform().parent()) levelText->transform().parent()->gameObject().SetActive(true);
  UpdateUI();
}

// Load also uses this to blank a slot that holds nothing, so each step has to work on an empty
// slot.
void CardsHandler::EquipSlot::UnequipCard() {
  if (_card) _card->IsEquipped = false;
  _card = nullptr;
  isEmpty = true;
  if (icon) SetCardIconAlpha(*icon, 0);
  for (const engine::Ref<engine::SceneObject>& bg : bgs) ShowObject(bg, false);
  if (CardsHandler* handler = _cardHandler.get()) handler->OnCardChanged.Invoke();
  if (levelText && levelText->transform().parent()) levelText->transform().parent()->gameObject().SetActive(false);
}

void CardsHandler::EquipSlot::UpdateUI() {
  if (isEmpty || !_card) return;
  if (levelText) levelText->text = fmt::format(FMT_COMPILE("Level {0}"), _card->Level() + 1);
}

void CardsHandler::EquipSlot::Shake(bool enable) {
  // Locked slots stay still, since a tap on them cannot answer the choice.
  if (isLocked) return;
  isShaking = enable;
  if (!anim) return;
  if (!enable) {
    anim->SetTrigger(kIdleTrigger);
    return;
  }
  // Each slot starts its shake a little later than the others, so the row shakes out of step.
  anim->SetEnabled(false);
  // The delayed switch-on needs an active component to run it; without one the animator is enabled
  // at once, or it would stay off.
  if (CardsHandler* owner = GetInstance(); owner && owner->isActiveAndEnabled())
    Helpers::BehaviourExtensions::SetEnabledDelayed(*anim, true, *owner, engine::Random::Range(0.f, 0.1f));
  else
    anim->SetEnabled(true);
  anim->SetTrigger(kShakeTrigger);
}

void CardsHandler::EquipSlot::TriggerRemind() {
  if (anim) anim->SetTrigger(kReminderTrigger);
}

}  // namespace Korvel::Cards
