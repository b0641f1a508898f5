#include "game/flow/InGameUI.h"

#include "engine/anim/Animator.h"
#include "engine/services/AnalyticsService.h"
#include "engine/render/ParticleSystem.h"
#include "engine/services/Haptics.h"
#include "engine/store/Prefs.h"
#include "engine/ui/Button.h"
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
#include "game/flow/CardScreen.h"
#include "game/flow/GameManager.h"
#include "game/run/YearManager.h"

#include <algorithm>
#include <limits>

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
  // Only a level scene: a damaged saved value must not open another scene (the card screen follows the levels).
  const int saved = SaveLoadManager::GetLastPlayedLevel();
  if (saved != scene().buildIndex() && saved >= 1 && saved <= levelCountOfGame) engine::SceneManager::LoadScene(saved);
  if (levelText) levelText->text = std::to_string(SaveLoadManager::GetFakeLevel());
  RescaleCanvas();
  if (volumeSlider) {
    Ref<InGameUI> self = this;
    volumeSlider->onValueChanged.AddListener([self](float) {
      if (self) self->HandleVolume();
    });
  }
  HandleSoundandHapticStates();
  if (!CardScreen::TakeReturn(scene().buildIndex())) SendLevelEvents(0);
  updateIncrementalUI();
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
  if (engine::Input::GetKeyDown(engine::KeyCode::A)) {
    if (CurrenciesHandler* currencies = CurrenciesHandler::GetInstance())
      currencies->Spawn3DCurrency(100, CurrencyTypes::Coins, engine::Vector3(0), false);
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
  self->StartCoroutine(self->PrizeDisplay());
}

Routine InGameUI::PrizeDisplay() {
  Ref<InGameUI> self = this;
  co_await engine::WaitForSeconds(0.7f);
  if (!self) co_return;
  float t = 0;
  t += 5 * engine::Time::deltaTime();
  co_await engine::NextFrame();
  bool burstsStarted = false;
  while (self) {
    // The coins fly once the panel is half way in.
    if (!burstsStarted && t > 0.5f) {
      burstsStarted = true;
      self->StartCoroutine(self->PrizeCoinBursts());
    }
    if (t < 1) {
      t += 5 * engine::Time::deltaTime();
      co_await engine::NextFrame();
    } else {
      co_await engine::WaitForSeconds(0.25f);
      co_return;
    }
  }
}

Routine InGameUI::PrizeCoinBursts() {
  Ref<InGameUI> self = this;
  for (int i = 0; self && i < std::min(self->levelEndPrizeMoney, self->maxLevelPrizeIconCount); ++i) {
    // The coins were paid as they were collected: these icons only show them flying home.
    if (CurrenciesHandler* currencies = CurrenciesHandler::GetInstance())
      currencies->Spawn2DCurrency(0, CurrencyTypes::Coins, self->PrizeCoinsOrigin(), false, false);
    if (i % 5 == 0) {
      const float seconds = engine::Random::Range(0.f, 0.025f);
      co_await engine::WaitForSeconds(seconds);
    }
  }
}

engine::Vector3 InGameUI::PrizeCoinsOrigin() const {
  if (!prizeMoneyText) return engine::Vector3(0);
  const engine::Transform* parent = prizeMoneyText->transform().parent();
  return parent ? parent->position() : prizeMoneyText->transform().position();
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
  // After the last level scene the scenes start over, while the shown number keeps counting.
  const int current = scene().buildIndex();
  const int next = current == levelCountOfGame ? 1 : current + 1;
  // The shown number and the scene it plays in change together, in one transaction: a kill at any instant
  // leaves the old pair or the new one, never a number that has moved on over the old scene. The next scene
  // is known here already, so the pair is written now rather than apart across the wait.
  engine::Prefs::WriteTogether(
      [next] { return SaveLoadManager::IncreaseFakeLevel() && SaveLoadManager::SetLastPlayedLevel(next); });
  // Real time: a paused game still moves on after half a second.
  co_await engine::WaitForSecondsRealtime(0.5f);
  if (!self) co_return;
  engine::SceneManager::LoadScene(next);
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

namespace {
constexpr int kIncrementalCount = 3;
constexpr float kBaseAttackSpeed = 1.5f;
constexpr float kAttackSpeedPerLevel = 0.05f;
constexpr int32_t kYearsPerPurchase = 10;
}  // namespace

void InGameUI::updateIncrementalUI() {
  CurrenciesHandler* currencies = CurrenciesHandler::GetInstance();
  const int64_t coins = currencies ? currencies->GetAmount(CurrencyTypes::Coins) : 0;
  for (int id = 0; id < kIncrementalCount && id < static_cast<int>(incrementals.size()); ++id) {
    const Incremental& upgrade = incrementals[static_cast<size_t>(id)];
    const int level = SaveLoadManager::GetIncrementalLevel(id);
    // A level at the end of the price table has no next price: the upgrade reads as finished and stays
    // grey (a negative level, which only a damaged save holds, is treated the same way).
    const bool maxed = level < 0 || level >= static_cast<int>(incrementalPrices.size());
    bool interactable = false;
    if (maxed) {
      if (upgrade.priceText) upgrade.priceText->text = kMaxedPriceText;
      if (upgrade.levelText) upgrade.levelText->text = "Level " + std::to_string(level);
    } else {
      const int price = incrementalPrices[static_cast<size_t>(level)];
      if (upgrade.priceText) upgrade.priceText->text = std::to_string(price);
      if (upgrade.levelText) upgrade.levelText->text = "Level " + std::to_string(level + 1);
      interactable = coins >= price;
    }
    if (upgrade.button) upgrade.button->interactable = interactable;
    SetActive(upgrade.disabledCover, !interactable);
  }
}

void InGameUI::buyIncremental(int id) {
  if (id < 0 || id >= kIncrementalCount) return;
  // The price table bounds the levels: a finished upgrade is never bought past its last price.
  const int level = SaveLoadManager::GetIncrementalLevel(id);
  if (level < 0 || level >= static_cast<int>(incrementalPrices.size())) return;

  // A level that did not reach the save file (a full disk) was not bought: nothing is paid and nothing
  // changes. The price is the one the button showed, for the level read before the purchase; a value read
  // back after a failed write would be the old level, and one less than it no index of the table.
  if (!SaveLoadManager::IncreaseIncrementalLevel(id)) return;
  const int newLevel = level + 1;
  // The button was only pressable while the balance covered the price.
  if (CurrenciesHandler* currencies = CurrenciesHandler::GetInstance())
    currencies->UpdateCurrency(-static_cast<int64_t>(incrementalPrices[static_cast<size_t>(level)]),
                               CurrencyTypes::Coins, false, false);
  if (id < static_cast<int>(incrementals.size())) {
    if (const Ref<engine::Button>& button = incrementals[static_cast<size_t>(id)].button) {
      if (auto* anim = button->GetComponent<engine::Animator>()) anim->SetTrigger("pop");
    }
  }
  updateIncrementalUI();
  engine::Haptics::Play(engine::HapticPattern::Selection);
  if (audioManager) audioManager->Play("purchase");
  if (id < static_cast<int>(ps.size()) && ps[static_cast<size_t>(id)]) ps[static_cast<size_t>(id)]->Play();

  switch (id) {
    case 1: {
      // Saturate: the years have no bound, but the stored int does.
      const int64_t years = static_cast<int64_t>(YearManager::GetYear()) + kYearsPerPurchase;
      engine::Prefs::SetInt(YearManager::kYearKey,
                            static_cast<int32_t>(std::min<int64_t>(years, std::numeric_limits<int32_t>::max())));
      if (YearManager* manager = YearManager::instance.get()) manager->GetYearHand();
      break;
    }
    case 0:
      if (A) A->attackSpeed = kBaseAttackSpeed + kAttackSpeedPerLevel * static_cast<float>(newLevel);
      break;
    default:
      break;  // income: the pickups read the level when they pay
  }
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
