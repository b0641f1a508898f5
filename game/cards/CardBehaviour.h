#pragma once
// The small card view: a card's icon, rarity, level, lock and equip state and its progress toward the next
// level. The collection makes one per catalogue card in the card list; the reveal makes one per drawn card,
// in the bought look. Its button opens the details panel (OnClicked).
#include "engine/ComponentApi.h"
#include "game/cards/Card.h"

#include <optional>
#include <vector>

namespace engine {
class Animator;
class Image;
class Slider;
class Text;
}  // namespace engine

namespace Korvel::Cards {

class CardsHandler;

class CardBehaviour : public engine::Component {
 public:
  engine::Ref<engine::Image> icon;
  engine::Ref<engine::Text> levelText;
  std::vector<engine::Ref<engine::SceneObject>> rarenesses;  // by rarity
  engine::Ref<engine::SceneObject> lockCover;
  engine::Ref<engine::SceneObject> equippedCover;
  engine::Ref<engine::SceneObject> readyToUpgrade;
  engine::Ref<engine::SceneObject> normalUpgrade;
  engine::Ref<engine::SceneObject> upgradeHodler;
  std::vector<engine::Ref<engine::SceneObject>> hideObjectsWhenItsBought;
  engine::Ref<engine::Slider> upgradeSlider;
  engine::Ref<engine::Text> upgradeText;
  engine::Ref<engine::Animator> anim;  // switched off a second after the view starts
  CardRef _card;
  engine::Ref<CardsHandler> _cardsHandler;

  const CardRef& card() const { return _card; }

  void SetCard(CardRef card, CardsHandler* cardsHandler);
  void UpdateUI();
  void SetAsBought();
  void SetLocked(bool value);
  void SetRareness(CardRarity rarity);
  void AddCard(int32_t amount);
  void OnClicked();
  Card::SaveUnit GetSaveUnit() const { return _card ? _card->GetSaveUnit() : Card::SaveUnit(); }
  void Load(const std::optional<Card::SaveUnit>& saveUnit);

  void Start() override;

 private:
  // What the view last drew of its card. The collection redraws every view after each change (three times
  // over when a pack joins it), and most cards have not changed since the last time; a view whose card shows
  // the same as then is left as it stands. Whatever else sets the view's parts (its card, the bought look, the
  // lock) forgets it.
  struct Shown {
    const Card* card = nullptr;
    int32_t level = 0;
    int32_t copies = 0;
    int32_t needed = 0;
    bool equipped = false;
    bool ready = false;
    CardIcon icon;
  };
  std::optional<Shown> shown_;
};

}  // namespace Korvel::Cards
