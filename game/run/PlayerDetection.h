#pragma once
// The player's contact rules: when a track object's "Collect" collider enters the player's trigger, its
// effect lands (punch speed, years, coins and prize money, a popup, for bombs a camera shake and a red
// flash) and the object is handed to its own PlayerEnter(). The popups are used up from the front of
// `Text`, one per gate or bomb.
#include "engine/ComponentApi.h"

#include <string>
#include <vector>

namespace engine {
class Animator;
class Collider;
class SkinnedMeshRenderer;
class Text;
}  // namespace engine
class CameraShake;

class PlayerDetection : public engine::Component {
 public:
  // Popup objects; each holds its text label at child 0 of its child 0.
  std::vector<engine::Ref<engine::SceneObject>> Text;
  engine::Ref<CameraShake> camShake;
  engine::Ref<engine::SkinnedMeshRenderer> characterSkinned;
  engine::Color characterOriginalColor{1, 1, 1, 1};
  engine::Ref<engine::Animator> playerAnim;

  static constexpr float kPunchRatePerPoint = 0.015f;
  static constexpr float kShakeIntensity = 10.f;
  static constexpr float kShakeSeconds = 0.15f;
  static constexpr float kFlashSeconds = 0.25f;
  static constexpr float kFinishForceStep = 0.4f;
  static constexpr engine::Color kRed{1, 0, 0, 1};
  static constexpr engine::Color kGreen{0, 1, 0, 1};

  void OnTriggerEnter(engine::Collider& other) override;

  // The bomb's red flash of the body, and back.
  engine::Routine SetRedAndOrangeColor();

 private:
  // Fills the front popup's label (nothing when the list has run dry: the effect still lands).
  void FillPopup(const std::string& text, const engine::Color& color);
  // Shows the front popup and takes it off the list.
  void ShowPopup();
};
