#pragma once
// The display of one stat row: icon, name, description, level, price, the current and next effect, the
// maxed-out marker and the buy control (an ordinary button or a hold-to-repeat one). The scene binds the
// control to Buy(), which raises onPurchased; the row in StatsHandler does the buying.
#include "engine/ComponentApi.h"
#include "engine/ui/UIEvent.h"

#include <string>
#include <vector>

namespace engine {
class Animator;
class Button;
class Image;
class ParticleSystem;
class Text;
}  // namespace engine

namespace Korvel::Helpers {
class HoldButton;
}

namespace Korvel::Stats {

class Stat;

class StatUI : public engine::Component {
 public:
  // The animator trigger every purchase fires.
  static constexpr std::string_view kPurchaseTrigger = "purchase";

  engine::Ref<engine::SceneObject> levelMaxedOut;
  engine::Ref<engine::Image> icon;
  engine::Ref<engine::Text> nameText;
  engine::Ref<engine::Text> descriptionText;
  engine::Ref<engine::Text> levelText;
  engine::Ref<engine::Text> priceText;
  engine::Ref<engine::Text> from;
  engine::Ref<engine::Text> to;
  engine::Ref<engine::Button> buyButton;
  engine::Ref<Helpers::HoldButton> holdButton;
  std::vector<engine::Ref<engine::ParticleSystem>> onPurchaseFXs;
  std::vector<engine::Ref<engine::Animator>> onPurchaseAnimators;
  engine::UIEvent<> onPurchased;
  // The shown stat: a record of the stat asset, which outlives every scene.
  Stat* stat = nullptr;

  void Init(Stat& shown);
  void UpdateUI(float price, bool canBuy);
  void SetFromToTexts(const std::string& fromText, const std::string& toText);
  // The buy control's interactable state; a row with no control logs "No button found.".
  void SetInteractable(bool interactable);
  void Buy() { onPurchased.Invoke(); }
  void OnPurchasedSucceeded();
};

}  // namespace Korvel::Stats
