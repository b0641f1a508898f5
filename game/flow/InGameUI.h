#pragma once
// The level screen: it owns a level's life from the player's side. When the scene opens it makes sure
// the saved level scene is the one shown, shows the level number and reports the level start; the tap
// on the start panel starts the run; 30 seconds in it reveals the finish zone; it plays the completion
// and failure sequences and loads the next level or restarts this one. It also holds the prize money
// that the run's payouts add up.
#include "engine/core/Engine.h"

#include <string>

namespace engine {
class Text;
class Slider;
class Animator;
class CanvasScaler;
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

 private:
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

  // The completion and failure sequences; the caller runs them as routines it owns.
  engine::Routine LevelComplete();
  engine::Routine LevelFail();

  static void SendCustomEvent(const std::string& eventName, int parameter);

  void Start() override;
  void Update() override;

 private:
  void SendLevelEvents(int id);
  void RescaleCanvas();
  void HideInRunInterface();
  static void ShowOneChildAtRandom(engine::Transform& holder);
  engine::Routine FinishReveal();
  engine::Routine NextLevelSequence();
  engine::Routine RestartSequence();
  // The start of a next-level load or a restart: normal speed, feedback, the transition closes.
  void BeginLoading();
};
