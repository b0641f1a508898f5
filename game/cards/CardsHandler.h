#pragma once
// The player's card collection. At start it makes one card view per catalogue card, restores every card's
// level and copies, the card-buying progress and the equip slots from the save file, and from then on saves
// all of it after every change (OnCardChanged). It owns the needed-card rule (how many copies a card needs
// for its next level), the equipping of a card into one of a fixed row of slots, and the buying of card
// packs with their reveal.
//
// Saved keys, each the catalogue's name followed by: "CardLevels" (the JSON text of a list of
// {"id","count","level"}, one per card in ID order), "EquippedCards" (the JSON text of a list of card IDs, one
// per slot, −1 for an empty one), "BoughtCards" + "count"/"level" (the buying progress).
//
// Saved data this version did not write is read as far as it goes: card records beyond the catalogue are
// kept and written back unchanged, slots beyond a short slot list start empty, a slot naming a card the
// catalogue lacks or a card already placed in an earlier slot starts empty, and negative levels or counts
// read as 0.
#include "engine/anim/AnimationCurve.h"
#include "engine/ComponentApi.h"
#include "game/cards/Card.h"
#include "game/cards/CardDB.h"
#include "game/economy/CurrencyTypes.h"
#include "game/economy/SaveLoadManager.h"
#include "game/flow/MulticastCallback.h"
#include "game/helpers/SerializedArray.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class Animator;
class Button;
class Image;
class ParticleSystem;
class ScrollRect;
class Slider;
class Text;
}  // namespace engine

namespace Korvel::Cards {

class CardBehaviour;

class CardsHandler : public engine::Component {
 public:
  // One equip slot of the slot row, filled in the scene.
  struct EquipSlot {
    engine::Ref<engine::Image> icon;  // fully transparent while empty
    engine::Ref<engine::SceneObject> lockCover;
    engine::Ref<engine::Animator> anim;  // triggers "idle", "shake", "reminder"
    std::vector<engine::Ref<engine::SceneObject>> bgs;  // by rarity
    engine::Ref<engine::Text> lockedText;
    engine::Ref<engine::Text> levelText;  // its parent is shown only while a card is equipped
    int32_t unlockStage = 0;  // the shown level from which the slot is open
    bool isLocked = false;
    bool isEmpty = true;
    CardRef _card;
    engine::Ref<CardsHandler> _cardHandler;
    bool isShaking = false;

    bool IsLocked() const { return isLocked; }
    bool IsEmpty() const { return isEmpty; }
    int32_t CardID() const { return isEmpty || !_card ? -1 : _card->ID(); }
    operator CardRef() const { return isEmpty ? CardRef() : _card; }

    // Locked while the shown level (the fake level) is below unlockStage; the label names that level.
    void SetLocked();
    void EquipCard(CardRef card, CardsHandler* cardsHandler, bool fromStart, bool ignoreAnim);
    void UnequipCard();
    void UpdateUI();
    void Shake(bool enable);
    void TriggerRemind();
  };

  // The animator triggers of the slots.
  static constexpr const char* kIdleTrigger = "idle";
  static constexpr const char* kShakeTrigger = "shake";
  static constexpr const char* kReminderTrigger = "reminder";
  // Seconds of real time of the reveal's steps.
  static constexpr float kRevealStartSeconds = 0.1f;
  static constexpr float kRevealCardSeconds = 0.05f;
  static constexpr float kRevealCloseSeconds = 0.125f;
  static constexpr float kRevealHideSeconds = 0.1f;

  static inline engine::Ref<CardsHandler> _instance;
  // True while an equip choice waits for the player to pick a slot; the details panel stays shut meanwhile.
  static inline bool IsEquipping = false;

  CardsHandler();

  std::vector<Helpers::SerializedArray<int32_t>> neededCardCountsPerRarity;
  std::vector<int32_t> buyUpgradeNeeededCardCount;
  std::shared_ptr<CardDB> cards;
  engine::PrefabRef cardTemplate;  // builds a card view (a CardBehaviour at its root)
  engine::Ref<engine::Transform> spawnedCardHolderOnUI;
  engine::Ref<engine::Transform> boughtCardHolder;
  float randomRange = 0.1f;
  engine::AnimationCurve randomCurve;
  engine::Ref<engine::Animator> cardBuyAnim;
  engine::Ref<engine::SceneObject> boughtCardPanel;
  engine::Ref<engine::SceneObject> boughtCardButton;
  engine::Ref<engine::ParticleSystem> boughtCardPanelLevelUpFx;
  engine::Ref<engine::Slider> boughtCardPanelSlider;
  engine::Ref<engine::Text> boughtCardPanelText;
  engine::Ref<engine::Text> boughtCardLevelText;
  engine::Ref<engine::Text> levelText;
  engine::Ref<engine::Text> boughtCardCounterText;
  engine::Ref<engine::Slider> boughtCardCounterSlider;
  float maxBoughtCardPosition = 0.75f;
  std::vector<EquipSlot> equipSlots;
  engine::Ref<engine::Image> equippingCardImage;
  engine::Ref<engine::SceneObject> equippingCardHolder;
  engine::Ref<engine::Animator> equippingCardAnim;  // carried by scenes; nothing animates it
  engine::Ref<engine::ScrollRect> cardsScrollBar;
  MulticastCallback<void()> OnCardChanged;
  int32_t watchedRewardedCount = 0;
  float boughtCardPosition = 0;
  int32_t boughtCardCounter = 0;
  int32_t boughtCardLevel = 0;
  std::vector<engine::Ref<CardBehaviour>> spawnedCards;  // index = card ID
  bool boughtCardPanelActive = false;
  CardRef equippedCard;
  int32_t equippedSlotIndex = 0;
  CurrencyTypes buyCurrencyType = CurrencyTypes::Coins;
  int32_t buyAmount1 = 5;
  int32_t buyAmount2 = 25;
  int64_t buyPrice1 = 500;
  int64_t buyPrice2 = 2000;
  engine::Ref<engine::Text> priceText1;
  engine::Ref<engine::Text> priceText2;
  engine::Ref<engine::Button> purchaseButton1;
  engine::Ref<engine::Button> purchaseButton2;
  engine::Ref<engine::SceneObject> purchaseCover1;
  engine::Ref<engine::SceneObject> purchaseCover2;

  // The registered collection, else the first active one in the scene (which is then registered).
  static CardsHandler* GetInstance();

  CardRef GetCard(int32_t i) const;
  // The copies `card` needs for its next level: its rarity's row (the last row for a rarity past the
  // table), at its level (the last entry once the level has passed the row).
  int32_t GetNeededCard(const Card& card) const;
  bool IsCardMaxedOut(const Card& card) const;
  std::vector<CardRef> GetEquippedCards() const;
  bool IsEquippedSlotFull(int32_t i) const;
  // Some slot is open (a full open slot counts: equipping into it replaces its card).
  bool IsThereSpace() const;
  // Some open slot is empty and some owned card is not equipped.
  bool IsRemindable() const;
  void TriggerSlotRemind();
  void UpdateUI();
  void AddCard(const std::vector<CardRef>& cardsToAdd);
  void EquipItem(CardRef card);
  void UnquipItem(CardRef card);
  void EquippedItemSlot(int32_t i);
  void InterruptEquipping();
  void SlotButton(int32_t index);
  void OnCardPurchased(int32_t index);
  void CheckUnlockedSlots();
  void Save();
  void Load();

  // Card buying.
  void Purchase(int32_t id);
  void BuyCards(int32_t count);
  void UpdatePurchaseUI();
  void CloseBoughtCardPanel();
  int32_t GetNeededCardCount() const;
  bool IsBoughtCardLevelMaxedOut() const;
  float CardPosition(int32_t countForward) const;
  int32_t GetRandomCardIndex() const;
  void UpdateLevel();
  // A reveal is running (from the purchase until its panel is hidden). A second purchase meanwhile does
  // nothing, and the details panel neither opens nor acts on its buttons.
  bool IsRevealing() const { return revealing_; }

  void Awake() override;
  void Start() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  engine::Routine EquippingItem();
  engine::Routine BuyingCardEnum(int32_t count);
  void SetBoughtCardPosition();
  // The card's row of the needed-card table (the last row for a rarity past it); null for an empty table.
  const Helpers::SerializedArray<int32_t>* NeededRow(const Card& card) const;
  std::string Key(std::string_view suffix) const;
  // The saved keys, made again only when the catalogue's name changes.
  struct SavedKeys {
    std::string catalogue;
    std::string levels;
    SaveLoadManager::CardCounterKeys boughtCards;
    std::string slots;
  };
  const SavedKeys& SavedKeysNow();

  bool revealing_ = false;
  bool equipping_ = false;  // this collection's equip choice is waiting
  // Saved card records past the end of the catalogue, written back after the catalogue's own.
  std::vector<Card::SaveUnit> unknownSavedCards_;
  std::optional<SavedKeys> savedKeys_;
  // The saved texts of the last save, kept for their room.
  std::string savedLevelsText_;
  std::string savedSlotsText_;
};

}  // namespace Korvel::Cards
