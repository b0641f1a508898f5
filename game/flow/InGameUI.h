#pragma once
// The level screen: it owns a level's life from the player's side. When the scene opens it makes sure
// the saved level scene is the one shown, shows the level number and reports the level start; the tap
// on the start panel starts the run; 30 seconds in it reveals the finish zone; it plays the completion
// and failure sequences and loads the next level or restarts this one. It also holds the prize money
// that the run's payouts add up.
#include "engine/ComponentApi.h"

#include <string>
#include <vector>

namespace engine {
class Button;
class ParticleSystem;
class Text;
class Slider;
class Animator;
class CanvasScaler;
class Image;
}  // namespace engine
class AudioManager;
class PlayerAttackBehaviour;

class InGameUI : public engine::Component {
 public:
  static inline engine::Ref<InGameUI> instance;

  int levelCountOfGame = 1;
  int levelEndPrizeMoney = 0;
  int moneyPrizeCollected = 0;
  engine::Ref<engine::SceneObject> levelIndicator;
  engine::Ref<engine::Text> levelText;
  engine::Ref<engine::SceneObject> tapToStartPanel;
  engine::Ref<engine::SceneObject> pauseButton;
  engine::Ref<engine::SceneObject> levelCompletePanel;
  engine::Ref<engine::SceneObject> confettiRain;
  engine::Ref<engine::Transform> happyEmojisHolder;
  engine::Ref<engine::Text> prizeMoneyText;
  engine::Ref<engine::SceneObject> levelFailPanel;
  engine::Ref<engine::Transform> sadEmojisHolder;
  engine::Ref<engine::Animator> transitionCircleAnim;
  engine::Ref<engine::Slider> progressSlider;
  bool levelFinished = false;
  bool levelStarted = false;

  // Pause panel and settings.
  engine::Ref<engine::SceneObject> pausePanel;
  engine::Ref<engine::Image> soundIcon;
  std::string soundOnSprite;
  std::string soundOffSprite;
  engine::Ref<engine::Slider> volumeSlider;
  engine::Ref<engine::Image> hapticHandleImage;
  engine::Ref<engine::Image> hapticFillImage;
  engine::Ref<engine::Image> notificationHandleImage;
  engine::Ref<engine::Image> notificationFillImage;
  std::string fillToggleOnSprite;
  std::string fillToggleOffSprite;
  std::string handleToggleOnSprite;
  std::string handleToggleOffSprite;

  // Incremental upgrades: punch speed (0), years (1) and income (2), bought with coins.
  struct Incremental {
    engine::Ref<engine::Button> button;  // its click buys the upgrade; its animator has the trigger "pop"
    engine::Ref<engine::SceneObject> disabledCover;  // shown while the button cannot be pressed
    engine::Ref<engine::Text> priceText;             // the price of the next level
    engine::Ref<engine::Text> levelText;             // the level the next purchase reaches
  };
  std::vector<Incremental> incrementals;  // indexed by upgrade id 0, 1, 2
  std::vector<int> incrementalPrices;     // buying level L + 1 costs incrementalPrices[L], for all three
  std::vector<engine::Ref<engine::ParticleSystem>> ps;  // indexed by upgrade id; played on purchase

  // What an upgrade's labels read once its level has used up the price table.
  static constexpr const char* kMaxedPriceText = "MAX";

 private:
  bool hapticIsOn = true;
  int timescalePressCount = 0;
  int maxLevelPrizeIconCount = 0;

 public:
  engine::Ref<AudioManager> audioManager;
  engine::Ref<PlayerAttackBehaviour> A;
  engine::Ref<engine::SceneObject> target;
  engine::Ref<engine::SceneObject> finishObject;
  bool isLoading = false;

  // Designer data for the private tunable.
  void SetMaxLevelPrizeIconCount(int count) { maxLevelPrizeIconCount = count; }
  int GetMaxLevelPrizeIconCount() const { return maxLevelPrizeIconCount; }

  // Bound to the controls of the level screen.
  void StartLevel();
  void LoadNextLevel();
  void RestartLevel();
  void PauseGame();
  void ResumeGame();
  void IncreaseTimeScale();
  void ToggleHaptic();
  void ToggleNotification();
  // The upgrade buttons, ids 0, 1 and 2.
  void buyIncremental(int id);
  // Scene opening: the saved settings onto the pause panel and the haptics flag.
  void HandleSoundandHapticStates();
  // The volume slider's change listener.
  void HandleVolume();
  bool isHapticOn() const { return hapticIsOn; }
  int pressesTowardFastForward() const { return timescalePressCount; }

  // The completion and failure sequences; the caller runs them as routines it owns.
  engine::Routine LevelComplete();
  engine::Routine LevelFail();

  static void SendCustomEvent(const std::string& eventName, int parameter);

  void Start() override;
  void Update() override;

 private:
  void SendLevelEvents(int id);
  // Labels, prices and which buttons can be pressed; drawn when the screen opens and after a purchase.
  void updateIncrementalUI();
  void RescaleCanvas();
  void HideInRunInterface();
  static void ShowOneChildAtRandom(engine::Transform& holder);
  void ClosePausePanel();
  void UpdateSoundIcon();
  // Draws a settings toggle: sprites and the handle's place, on or off.
  void DrawToggle(const engine::Ref<engine::Image>& fill, const engine::Ref<engine::Image>& handle, bool on);
  engine::Routine FinishReveal();
  // The completion panel's prize: shown, then coin bursts fly from it to the coin counter.
  engine::Routine PrizeDisplay();
  engine::Routine PrizeCoinBursts();
  // The world position the prize coins fly out of: the parent of the prize label.
  engine::Vector3 PrizeCoinsOrigin() const;
  engine::Routine NextLevelSequence();
  engine::Routine RestartSequence();
  // The start of a next-level load or a restart: normal speed, feedback, the transition closes.
  void BeginLoading();
};
