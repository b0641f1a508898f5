#include "game/scenes/LevelScreenPrefab.h"

#include "game/scenes/UiParts.h"
#include "game/scenes/UiRect.h"

#include "engine/anim/Animator.h"
#include "engine/ComponentApi.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/flow/CardScreen.h"
#include "game/flow/InGameUI.h"
#include "game/scenes/LevelScreenConfig.h"
#include "game/ui/LevelProgressBar.h"

using namespace engine;

namespace {

// How much of the run a panel over it (completion, failure, pause) hides: the world and the run's own labels
// stay as a dim backdrop, never readable through the panel's texts.
constexpr float kPanelShade = 0.85f;

void EmojiHolder(Scene& s, const std::string& name, Transform& parent, const std::string& spriteStem,
                 Ref<Transform>& field) {
  SceneObject& holder = UiRect(s, name, parent, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 900}, {900, 900});
  for (int i = 0; i < 3; ++i) {
    SceneObject& e = UiRect(s, spriteStem + std::to_string(i), holder.transform(), {0, 0}, {1, 1}, {0, 0}, {0, 0});
    AddImage(e, spriteStem + std::to_string(i), Color::White());
    e.SetActive(false);
  }
  field = &holder.transform();
}

}  // namespace

void PlaceUnderPanels(Transform& levelCanvas, SceneObject& piece) {
  if (Transform* firstPanel = levelCanvas.Find("LevelCompletePanel"))
    piece.transform().SetSiblingIndex(firstPanel->GetSiblingIndex());
}

InGameUI& BuildLevelScreen(Scene& s, const LevelScreenConfig& config) {
  SceneObject& root = s.CreateObject("LevelScreen");
  SceneObject& canvasObject = s.CreateObject("Canvas", &root.transform());
  RectTransform::Ensure(canvasObject);
  canvasObject.AddComponent<Canvas>();
  CanvasScaler& scaler = canvasObject.AddComponent<CanvasScaler>();
  scaler.SetReferenceResolution({3000, 1440});
  scaler.SetMatchWidthOrHeight(0);
  InGameUI& ui = canvasObject.AddComponent<InGameUI>();
  ui.levelCountOfGame = config.levelCountOfGame;
  ui.SetMaxLevelPrizeIconCount(config.maxLevelPrizeIconCount);
  Transform& canvas = canvasObject.transform();

  // Top bar: pause button, level label, and (from the currencies) the coin counter at the right.
  SceneObject& indicator = UiRect(s, "LevelIndicator", canvas, {0.5f, 1}, {0.5f, 1}, {-150, -420}, {1300, 380});
  AddImage(indicator, "pill", Color(0.f, 0.f, 0.f, 0.35f)).type = Image::Type::Sliced;
  // The caption and the number keep to boxes side by side; a number too long for its box (five digits and on)
  // shrinks to fit it instead of running into the caption.
  AddText(s, "LevelCaption", indicator.transform(), "LEVEL", 160, {-260, 0}, {680, 300});
  ui.levelText = &AddText(s, "LevelText", indicator.transform(), "1", 220, {330, 0}, {500, 300});
  ui.levelText->bestFit = true;
  ui.levelIndicator = &indicator;

  SceneObject& pause = UiRect(s, "PauseGame", canvas, {0, 1}, {0, 1}, {330, -420}, {380, 380});
  AddImage(pause, "pause", Color::White(), true);
  Button& pauseButton = pause.AddComponent<Button>();
  ui.pauseButton = &pause;

  // A rounded track whose yellow fill grows with the run (sliced, so its ends stay round at any length).
  SceneObject& progress = UiRect(s, "ProgressSlider", canvas, {0.5f, 1}, {0.5f, 1}, {0, -800}, {2000, 120});
  AddImage(progress, "progressBar", Color(0.f, 0.f, 0.f, 0.4f)).type = Image::Type::Sliced;
  SceneObject& fill = UiRect(s, "Fill", progress.transform(), {0, 0}, {1, 1}, {0, 0}, {0, 0});
  AddImage(fill, "progressBar", Color(1.f, 0.8f, 0.1f)).type = Image::Type::Sliced;
  ui.progressSlider = &progress.AddComponent<Slider>();
  ui.progressSlider->interactable = false;
  ui.progressSlider->SetMinValue(0);
  ui.progressSlider->SetMaxValue(1);
  ui.progressSlider->SetValueWithoutNotify(0);
  ui.progressSlider->fillRect = &RectTransform::Ensure(fill);
  progress.AddComponent<LevelProgressBar>().slider = ui.progressSlider;
  progress.SetActive(false);

  // The start panel covers the screen: a tap anywhere starts the run.
  SceneObject& start = FullScreen(s, "StartLevel", canvas);
  AddImage(start, "", Color(0.f, 0.f, 0.f, 0.25f), true);
  AddText(s, "TapToStart", start.transform(), "TAP TO START", 260, {0, -1500}, {2400, 400});
  Button& startButton = start.AddComponent<Button>();
  ui.tapToStartPanel = &start;
  // The pause control sits above the start panel, so the settings are reachable before the run: a press on it
  // pauses and never starts the run. The panels built below still cover it.
  pause.transform().SetAsLastSibling();

  // The upgrade buttons sit on the start panel, below its caption: children draw over their parent, so a
  // press on them buys and never starts the run, and they leave with the panel at the tap.
  ui.incrementalPrices = config.incrementalPrices;
  const char* upgradeCaptions[] = {"PUNCH SPEED", "YEARS", "INCOME"};
  const Color upgradeColors[] = {Color(0.95f, 0.55f, 0.15f), Color(0.3f, 0.6f, 0.95f), Color(0.95f, 0.8f, 0.15f)};
  std::vector<Button*> upgradeButtons;
  for (int id = 0; id < 3; ++id) {
    const std::string name = "buyIncremental" + std::to_string(id);
    SceneObject& b = UiRect(s, name, start.transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {-900.f + 900.f * id, -2150},
                          {820, 820});
    AddImage(b, "button", upgradeColors[id], true).type = Image::Type::Sliced;
    AddText(s, name + "Caption", b.transform(), upgradeCaptions[id], 110, {0, 270}, {800, 200});
    InGameUI::Incremental upgrade;
    upgrade.levelText = &AddText(s, name + "Level", b.transform(), "Level 1", 120, {0, 60}, {800, 200});
    SceneObject& coin = UiRect(s, name + "Coin", b.transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {-230, -200}, {170, 170});
    AddImage(coin, "coin", Color::White());
    upgrade.priceText = &AddText(s, name + "Price", b.transform(), "0", 160, {90, -200}, {500, 220});
    Animator& pop = b.AddComponent<Animator>();
    pop.AddTrigger("pop");
    Button& button = b.AddComponent<Button>();
    upgrade.button = &button;
    // The grey cover takes no presses of its own: the button under it still holds them.
    SceneObject& cover = UiRect(s, name + "Disabled", b.transform(), {0, 0}, {1, 1}, {0, 0}, {0, 0});
    AddImage(cover, "button", Color(0.35f, 0.35f, 0.35f, 0.7f)).type = Image::Type::Sliced;
    upgrade.disabledCover = &cover;
    SceneObject& burst = UiRect(s, name + "Particles", b.transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100});
    ParticleSystem& fx = burst.AddComponent<ParticleSystem>();
    fx.playOnAwake = false;
    fx.loop = false;
    fx.duration = 1.f;
    ui.ps.emplace_back(&fx);
    ui.incrementals.push_back(upgrade);
    upgradeButtons.push_back(&button);
  }

  // The way to the card screen, also on the start panel so that pressing it never starts the run.
  Button& openCards = AddButton(s, "OpenCards", start.transform(), {-1100, 1500}, {600, 380}, "CARDS",
                                Color(0.55f, 0.35f, 0.9f));
  openCards.transform().Find("OpenCardsLabel")->gameObject().GetComponent<Text>()->fontSize = 150;
  const int levelCount = config.levelCountOfGame;
  openCards.onClick.AddListener([levelCount] { CardScreen::Open(levelCount); });

  // Completion panel.
  SceneObject& complete = FullScreen(s, "LevelCompletePanel", canvas);
  AddImage(complete, "", Color(0.f, 0.f, 0.f, kPanelShade), true);
  AddText(s, "LevelCompleteTitle", complete.transform(), "LEVEL COMPLETE", 300, {0, 1900}, {2600, 500},
          Color(1.f, 0.85f, 0.2f));
  EmojiHolder(s, "HappyEmojisHolder", complete.transform(), "emojiHappy", ui.happyEmojisHolder);
  // The prize: a coin beside the amount on a dark pill, so the amount reads in white whatever its length
  // (a long one shrinks to fit its box). The coin bursts start from the pill's centre.
  SceneObject& prize = UiRect(s, "PrizeMoney", complete.transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -200},
                            {1400, 360});
  AddImage(prize, "pill", Color(0.f, 0.f, 0.f, 0.45f)).type = Image::Type::Sliced;
  SceneObject& prizeCoin = UiRect(s, "PrizeMoneyCoin", prize.transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {-500, 0},
                                {280, 280});
  AddImage(prizeCoin, "coin", Color::White()).preserveAspect = true;
  ui.prizeMoneyText = &AddText(s, "PrizeMoneyText", prize.transform(), "0", 260, {130, 0}, {1000, 360});
  ui.prizeMoneyText->bestFit = true;
  Button& next = AddButton(s, "LoadNextLevel", complete.transform(), {0, -1300}, {1400, 420}, "NEXT",
                           Color(0.2f, 0.75f, 0.3f));
  complete.SetActive(false);
  ui.levelCompletePanel = &complete;

  SceneObject& confetti = UiRect(s, "ConfettiRain", canvas, {0.5f, 1}, {0.5f, 1}, {0, 0}, {3000, 100});
  ParticleSystem& confettiFx = confetti.AddComponent<ParticleSystem>();
  confettiFx.playOnAwake = true;
  confetti.SetActive(false);
  ui.confettiRain = &confetti;

  // Failure panel.
  SceneObject& fail = FullScreen(s, "LevelFailPanel", canvas);
  AddImage(fail, "", Color(0.f, 0.f, 0.f, kPanelShade), true);
  AddText(s, "LevelFailTitle", fail.transform(), "LEVEL FAILED", 300, {0, 1900}, {2600, 500},
          Color(1.f, 0.35f, 0.3f));
  EmojiHolder(s, "SadEmojisHolder", fail.transform(), "emojiSad", ui.sadEmojisHolder);
  Button& restart = AddButton(s, "RestartLevel", fail.transform(), {0, -1300}, {1400, 420}, "RETRY",
                              Color(0.9f, 0.45f, 0.2f));
  fail.SetActive(false);
  ui.levelFailPanel = &fail;

  // Pause panel with the settings and the fast-forward control.
  SceneObject& pausePanel = FullScreen(s, "PausePanel", canvas);
  AddImage(pausePanel, "", Color(0.f, 0.f, 0.f, kPanelShade), true);
  AddText(s, "PauseTitle", pausePanel.transform(), "PAUSED", 300, {0, 1700}, {2400, 500});
  ui.soundOnSprite = "soundOn";
  ui.soundOffSprite = "soundOff";
  ui.fillToggleOnSprite = "toggleFillOn";
  ui.fillToggleOffSprite = "toggleFillOff";
  ui.handleToggleOnSprite = "toggleHandleOn";
  ui.handleToggleOffSprite = "toggleHandleOff";
  SceneObject& icon = UiRect(s, "SoundIcon", pausePanel.transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {-1100, 700},
                           {300, 300});
  ui.soundIcon = &AddImage(icon, ui.soundOnSprite, Color::White());
  SceneObject& volume = UiRect(s, "VolumeSlider", pausePanel.transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 700},
                             {1900, 140});
  AddImage(volume, "sliderBackground", Color(1.f, 1.f, 1.f, 0.3f), true).type = Image::Type::Sliced;
  SceneObject& volumeFill = UiRect(s, "Fill", volume.transform(), {0, 0}, {1, 1}, {0, 0}, {0, 0});
  AddImage(volumeFill, "sliderFill", Color(0.3f, 0.8f, 1.f)).type = Image::Type::Sliced;
  Slider& volumeSlider = volume.AddComponent<Slider>();
  volumeSlider.SetMinValue(0);
  volumeSlider.SetMaxValue(1);
  volumeSlider.SetValueWithoutNotify(1);
  volumeSlider.fillRect = &RectTransform::Ensure(volumeFill);
  ui.volumeSlider = &volumeSlider;

  auto toggle = [&](const std::string& name, const std::string& caption, float y, Ref<Image>& fillField,
                    Ref<Image>& handleField) -> Button& {
    AddText(s, name + "Caption", pausePanel.transform(), caption, 180, {-700, y}, {1200, 300});
    SceneObject& t = UiRect(s, name, pausePanel.transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {700, y}, {300, 150});
    fillField = &AddImage(t, ui.fillToggleOnSprite, Color::White(), true);
    SceneObject& handle = UiRect(s, name + "Handle", t.transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {45, -5.4f},
                               {130, 130});
    handleField = &AddImage(handle, ui.handleToggleOnSprite, Color::White());
    return t.AddComponent<Button>();
  };
  Button& hapticToggle = toggle("ToggleHaptic", "VIBRATION", 200, ui.hapticFillImage, ui.hapticHandleImage);
  Button& notificationToggle =
      toggle("ToggleNotification", "NOTIFICATIONS", -200, ui.notificationFillImage, ui.notificationHandleImage);
  Button& resume = AddButton(s, "ResumeGame", pausePanel.transform(), {0, -900}, {1400, 420}, "RESUME",
                             Color(0.2f, 0.75f, 0.3f));
  Button& fastForward = AddButton(s, "IncreaseTimeScale", pausePanel.transform(), {0, -1500}, {700, 300}, ">>",
                                  Color(0.35f, 0.35f, 0.45f));
  pausePanel.SetActive(false);
  ui.pausePanel = &pausePanel;

  // The screen transition closes over everything before a scene load.
  SceneObject& transition = FullScreen(s, "TransitionCircle", canvas);
  Animator& anim = transition.AddComponent<Animator>();
  anim.AddBool("on", false);
  ui.transitionCircleAnim = &anim;

  Ref<InGameUI> uiRef = &ui;
  startButton.onClick.AddListener([uiRef] {
    if (uiRef) uiRef->StartLevel();
  });
  for (int id = 0; id < static_cast<int>(upgradeButtons.size()); ++id) {
    upgradeButtons[static_cast<size_t>(id)]->onClick.AddListener([uiRef, id] {
      if (uiRef) uiRef->buyIncremental(id);
    });
  }
  next.onClick.AddListener([uiRef] {
    if (uiRef) uiRef->LoadNextLevel();
  });
  restart.onClick.AddListener([uiRef] {
    if (uiRef) uiRef->RestartLevel();
  });
  pauseButton.onClick.AddListener([uiRef] {
    if (uiRef) uiRef->PauseGame();
  });
  resume.onClick.AddListener([uiRef] {
    if (uiRef) uiRef->ResumeGame();
  });
  fastForward.onClick.AddListener([uiRef] {
    if (uiRef) uiRef->IncreaseTimeScale();
  });
  hapticToggle.onClick.AddListener([uiRef] {
    if (uiRef) uiRef->ToggleHaptic();
  });
  notificationToggle.onClick.AddListener([uiRef] {
    if (uiRef) uiRef->ToggleNotification();
  });
  return ui;
}
