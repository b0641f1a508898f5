#pragma once
// The single details panel: a card's name, description, level, stats and upgrade progress, with enhance
// (level up), equip, unequip and close. It never opens while an equip choice waits for a slot, nor while a
// pack reveal runs (whose panel covers the screen); its buttons do nothing meanwhile either.
#include "engine/ComponentApi.h"
#include "game/cards/Card.h"

#include <vector>

namespace engine {
class Animator;
class Button;
class Image;
class ParticleSystem;
class Slider;
class Text;
}  // namespace engine

namespace Korvel::Cards {

class CardsHandler;

class CardPanel : public engine::Component {
 public:
  // One stat row: shown only when the card carries every flag of `type`.
  struct Stat {
    CardStatType type = CardStatType::None;
    engine::Ref<engine::Text> valueText;
    engine::Ref<engine::SceneObject> rowObject;
    bool isUsingUnitText = false;  // short unit text (1.5K) instead of one decimal

    void Set(const Card& card) const;
  };

  // Seconds of real time between the "hide" trigger and the frame going.
  static constexpr float kCloseSeconds = 0.1f;

  static inline engine::Ref<CardPanel> Instance;

  std::vector<Stat> stats;
  engine::Ref<engine::Text> nameText;
  engine::Ref<engine::Text> descriptionText;
  engine::Ref<engine::Text> levelText;
  engine::Ref<engine::Image> icon;
  std::vector<engine::Ref<engine::SceneObject>> iconBGs;  // by rarity
  std::vector<engine::Ref<engine::SceneObject>> nameBGs;  // by rarity
  engine::Ref<engine::Button> equipButton;
  engine::Ref<engine::SceneObject> unequipButton;
  engine::Ref<engine::Button> enhanceButton;
  engine::Ref<engine::Animator> anim;  // triggers "show" and "hide"
  engine::Ref<engine::Text> upgradeCardCountText;
  engine::Ref<engine::Slider> upgradeCardSlider;
  engine::Ref<engine::SceneObject> upgradeFullHolder;
  engine::Ref<engine::SceneObject> upgradeNormalHolder;
  engine::Ref<engine::SceneObject> upgradeHolder;
  engine::Ref<engine::SceneObject> frame;
  engine::Ref<engine::ParticleSystem> upgradeFX;
  CardRef _card;
  engine::Ref<CardsHandler> _cardsHandler;

  bool IsActive() const { return isActive_; }

  // The registered panel, else the first active one in the scene (which is then registered).
  static CardPanel* GetInstance();

  void ShowPanel(CardRef card, CardsHandler* cardsHandler);
  void UpdateUI();
  void Enhance();
  void Equip();
  void Unequip();
  void CloseButton();
  void Close();

  void Awake() override;
  void OnDestroy() override;

 private:
  engine::Routine SetPanelActiveEnum(bool value);
  void RunOpenClose(bool value);
  // The buttons act only on an open panel while no reveal runs.
  bool CanAct() const;

  bool isActive_ = false;
  engine::RoutineHandle openClose_{};
};

}  // namespace Korvel::Cards
