#include "game/flow/InGameUI.h"

#include "engine/anim/Animator.h"
#include "engine/services/AnalyticsService.h"
#include "engine/services/Haptics.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/arm/GroundController.h"
#include "game/arm/PlayerAttackBehaviour.h"
#include "game/audio/AudioManager.h"
#include "game/economy/CurrenciesHandler.h"
#include "game/economy/SaveLoadManager.h"
#include "game/flow/GameManager.h"

using engine::Ref;
using engine::Routine;

namespace {
constexpr float kFixedStepAtScaleOne = 0.02f;

void SetActive(const Ref<engine::SceneObject>& object, bool value) {
  if (object) object->SetActive(value);
}
}  // namespace

void InGameUI::Start() {
  instance = this;
  engine::Application::SetTargetFrameRate(30);
  levelEndPrizeMoney = 0;
  audioManager = scene().FindObjectOfType<AudioManager>();
  engine::Time::SetTimeScale(1);
  engine::Time::SetFixedDeltaTime(engine::Time::timeScale() * kFixedStepAtScaleOne);
  // The saved scene wins; the load happens at the end of this frame, so the rest still runs here.
  const int saved = SaveLoadManager::GetLastPlayedLevel();
  if (saved != scene().buildIndex()) engine::SceneManager::LoadScene(saved);
  if (levelText) levelText->text = std::to_string(SaveLoadManager::GetFakeLevel());
  RescaleCanvas();
  if (volumeSlider) {
    Ref<InGameUI> self = this;
    volumeSlider->onValueChanged.AddListener([self](float) {
      if (self) self->HandleVolume();
    });
  }
  HandleSoundandHapticStates();
  SendLevelEvents(0);
  if (engine::Transform* parent = transform().parent()) {
    // Everything under the screen's root is disabled and enabled again, so each element starts fresh.
    parent->gameObject().SetActive(false);
    parent->gameObject().SetActive(true);
  }
}

void InGameUI::RescaleCanvas() {
  auto* scaler = GetComponent<engine::CanvasScaler>();
  if (!scaler) return;
  const float r = static_cast<float>(engine::Screen::height()) / static_cast<float>(engine::Screen::width());
  if (r < 1.6f) {
    scaler->SetReferenceResolution({4100, 1440});
  } else if (r < 1.95f) {
    scaler->SetReferenceResolution({3000, 1440});
  } else {
    scaler->SetReferenceResolution({2560, 1440});
  }
}

void InGameUI::Update() {
#ifdef FISTLINE_DEV_KEYS
  if (engine::Input::GetKeyDown(engine::KeyCode::C)) {
    SetActive(levelCompletePanel, false);
    StartCoroutine(LevelComplete());
  }
  if (engine::Input::GetKeyDown(engine::KeyCode::F)) {
    SetActive(levelFailPanel, false);
    StartCoroutine(LevelFail());
  }
  if (engine::Input::GetKeyDown(engine::KeyCode::Space)) {
    if (CurrenciesHandler* currencies = CurrenciesHandler::GetInstance())
      currencies->UpdateCurrency(100, CurrencyTypes::Coins, false, false);
  }
#endif
}

void InGameUI::StartLevel() {
  levelStarted = true;
  SetActive(tapToStartPanel, false);
  // The tap throws the first punch; from then on the arm keeps punching by itself.
  if (A && target) StartCoroutine(A->SetTargetEnum(target->transform().position()));
  if (GameManager* gm = GameManager::instance.get()) {
    gm->gamestate = GameManager::GameState::InGame;
    SetActive(gm->mainCamera, false);
  }
  if (progressSlider) progressSlider->gameObject().SetActive(true);
  StartCoroutine(FinishReveal());
}

Routine InGameUI::FinishReveal() {
  Ref<InGameUI> self = this;
  co_await engine::WaitForSeconds(30.f);
  if (!self) co_return;
  SetActive(self->finishObject, true);
  // The ground streams twice as fast toward the finish.
  if (GroundController* ground = GroundController::instance.get()) ground->offsetSpeed = 2;
}

void InGameUI::ShowOneChildAtRandom(engine::Transform& holder) {
  for (engine::Transform* child : holder.children()) child->gameObject().SetActive(false);
  if (holder.childCount() == 0) return;
  const int pick = engine::Random::Range(0, static_cast<int>(holder.childCount()));
  holder.GetChild(static_cast<size_t>(pick)).gameObject().SetActive(true);
}

void InGameUI::HideInRunInterface() {
  SetActive(pauseButton, false);
  SetActive(levelIndicator, false);
  if (progressSlider) progressSlider->gameObject().SetActive(false);
}

Routine InGameUI::LevelComplete() {
  Ref<InGameUI> self = this;
  co_await engine::WaitForSeconds(1.f);
  if (!self) co_return;
  if (GameManager* gm = GameManager::instance.get()) gm->gamestate = GameManager::GameState::NextGame;
  self->SendLevelEvents(1);
  if (self->happyEmojisHolder) ShowOneChildAtRandom(*self->happyEmojisHolder);
  self->levelFinished = true;
  co_await engine::WaitForSeconds(0.2f);
  if (!self) co_return;
  self->HideInRunInterface();
  if (self->prizeMoneyText) self->prizeMoneyText->text = std::to_string(self->levelEndPrizeMoney);
  SetActive(self->confettiRain, true);
  SetActive(self->levelCompletePanel, true);
}

Routine InGameUI::LevelFail() {
  Ref<InGameUI> self = this;
  SendLevelEvents(2);
  if (sadEmojisHolder) ShowOneChildAtRandom(*sadEmojisHolder);
  levelFinished = true;
  co_await engine::WaitForSeconds(0.2f);
  if (!self) co_return;
  self->HideInRunInterface();
  SetActive(self->levelFailPanel, true);
}

void InGameUI::BeginLoading() {
  isLoading = true;
  engine::Time::SetTimeScale(1);
  engine::Time::SetFixedDeltaTime(kFixedStepAtScaleOne);
  engine::Haptics::Play(engine::HapticPattern::Selection);
  if (audioManager) audioManager->Play("buttonClick");
  if (transitionCircleAnim) transitionCircleAnim->SetBool("on", true);
}

void InGameUI::LoadNextLevel() {
  if (isLoading) return;
  StartCoroutine(NextLevelSequence());
}

Routine InGameUI::NextLevelSequence() {
  Ref<InGameUI> self = this;
  BeginLoading();
  SaveLoadManager::IncreaseFakeLevel();
  // Real time: a paused game still moves on after half a second.
  co_await engine::WaitForSecondsRealtime(0.5f);
  if (!self) co_return;
  const int current = self->scene().buildIndex();
  if (current == self->levelCountOfGame) {
    SaveLoadManager::SetLastPlayedLevel(1);
    engine::SceneManager::LoadScene(1);
  } else {
    engine::SceneManager::LoadScene(current + 1);
    SaveLoadManager::SetLastPlayedLevel(current + 1);
  }
}

void InGameUI::RestartLevel() {
  if (isLoading) return;
  StartCoroutine(RestartSequence());
}

Routine InGameUI::RestartSequence() {
  Ref<InGameUI> self = this;
  BeginLoading();
  co_await engine::WaitForSeconds(1.f);
  if (!self) co_return;
  engine::SceneManager::LoadScene(self->scene().buildIndex());
}

void InGameUI::PauseGame() {
  SetActive(pausePanel, true);
  engine::Haptics::Play(engine::HapticPattern::Selection);
  if (audioManager) audioManager->Play("buttonClick");
  // No physics step runs while paused: the fixed step follows the scale down to 0.
  engine::Time::SetTimeScale(0);
  engine::Time::SetFixedDeltaTime(engine::Time::timeScale() * kFixedStepAtScaleOne);
}

void InGameUI::ResumeGame() {
  engine::Time::SetTimeScale(1);
  engine::Time::SetFixedDeltaTime(kFixedStepAtScaleOne);
  Ref<InGameUI> self = this;
  Invoke(
      [self] {
        if (self) self->ClosePausePanel();
      },
      0.2f);
  engine::Haptics::Play(engine::HapticPattern::Selection);
  if (audioManager) audioManager->Play("buttonClick");
}

void InGameUI::ClosePausePanel() { SetActive(pausePanel, false); }

void InGameUI::IncreaseTimeScale() {
  // The fifth press runs the game at triple speed; the count then starts over.
  if (++timescalePressCount <= 4) return;
  engine::Time::SetTimeScale(3);
  engine::Time::SetFixedDeltaTime(3 * kFixedStepAtScaleOne);
  timescalePressCount = 0;
  SetActive(pausePanel, false);
}

void InGameUI::HandleSoundandHapticStates() {
  hapticIsOn = SaveLoadManager::GetHapticState();
  // Setting the slider runs HandleVolume at once when the value changes.
  if (volumeSlider) volumeSlider->SetValue(SaveLoadManager::GetSoundVolume());
  UpdateSoundIcon();
  engine::Haptics::SetEnabled(hapticIsOn);
  DrawToggle(hapticFillImage, hapticHandleImage, hapticIsOn);
}

void InGameUI::HandleVolume() {
  if (!volumeSlider) return;
  SaveLoadManager::SetSoundVolume(volumeSlider->value());
  UpdateSoundIcon();
  engine::Haptics::Play(engine::HapticPattern::Selection);
  if (audioManager) audioManager->ChangeVolume();
}

void InGameUI::UpdateSoundIcon() {
  if (!soundIcon || !volumeSlider) return;
  soundIcon->sprite = volumeSlider->value() < 0.05f ? soundOffSprite : soundOnSprite;
}

void InGameUI::DrawToggle(const Ref<engine::Image>& fill, const Ref<engine::Image>& handle, bool on) {
  if (fill) fill->sprite = on ? fillToggleOnSprite : fillToggleOffSprite;
  if (handle) {
    handle->sprite = on ? handleToggleOnSprite : handleToggleOffSprite;
    engine::RectTransform::Ensure(handle->gameObject()).SetAnchoredPosition({on ? 45.f : -45.f, -5.4f});
  }
}

void InGameUI::ToggleHaptic() {
  const bool on = !SaveLoadManager::GetHapticState();
  hapticIsOn = on;
  SaveLoadManager::SetHapticState(on ? 1 : 0);
  engine::Haptics::SetEnabled(on);
  DrawToggle(hapticFillImage, hapticHandleImage, on);
  // Felt only when the setting was just turned on.
  engine::Haptics::Play(engine::HapticPattern::Selection);
  if (audioManager) audioManager->Play("buttonClick");
}

void InGameUI::ToggleNotification() {
  // Notifications have no setting of their own yet: the toggle mirrors the haptic one.
  DrawToggle(notificationFillImage, notificationHandleImage, hapticIsOn);
  engine::Haptics::Play(engine::HapticPattern::Selection);
  if (audioManager) audioManager->Play("buttonClick");
}

void InGameUI::SendLevelEvents(int id) {
  const int level = SaveLoadManager::GetFakeLevel();
  switch (id) {
    case 0:
      engine::AnalyticsService::LevelStarted(level);
      break;
    case 1:
      engine::AnalyticsService::LevelCompleted(level);
      break;
    case 2:
      engine::AnalyticsService::LevelFailed(level);
      break;
    default:
      break;
  }
}

void InGameUI::SendCustomEvent(const std::string& eventName, int parameter) {
  engine::AnalyticsService::CustomEvent(eventName, parameter);
}
