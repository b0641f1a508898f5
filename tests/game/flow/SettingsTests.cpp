/*
 * These tests cover the pause panel and its settings: volume, haptics, the notification toggle and
 * the fast-forward control. Each change is followed from the control to the saved value, then to
 * the sprites and handle positions, and to the audio sources or haptics where they are affected.
 * Game time is part of the picture, since pausing sets the time scale to 0 while the delayed
 * closing of the panel has to work after resuming. Some cases store a value before the launch,
 * because the screen takes its opening state from the save.
 */
#include "LevelFlowFixture.h"

#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "game/audio/AudioManager.h"

using namespace engine;
using testing_support::LevelFlow;

namespace {

// Toggles show their state by the handle's x, 45 for on and -45 for off, with y fixed at -5.4.
Vector2 HandlePosition(const Ref<Image>& handle) { return RectTransform::Ensure(handle->gameObject()).anchoredPosition(); }

TEST(Settings, AnEmptyStoreOpensAtFullVolumeWithHapticsOn) {
  LevelFlow f;
  f.Launch();
  InGameUI& ui = f.ui();
  EXPECT_FLOAT_EQ(ui.volumeSlider->value(), 1.f);
  EXPECT_EQ(ui.soundIcon->sprite, ui.soundOnSprite);
  EXPECT_TRUE(Haptics::enabled());
  EXPECT_EQ(ui.hapticFillImage->sprite, ui.fillToggleOnSprite);
  EXPECT_EQ(ui.hapticHandleImage->sprite, ui.handleToggleOnSprite);
  EXPECT_EQ(HandlePosition(ui.hapticHandleImage), Vector2(45, -5.4f));
  EXPECT_TRUE(f.tw.haptics().played.empty()) << "a slider already at the saved volume runs no change";
}

TEST(Settings, TheSoundIconTurnsOffBelowFivePercent) {
  // The limit itself counts as on: 0.05 keeps the sound sprite, while 0.04 and 0 show the off
  // sprite.
  for (const auto& [volume, off] : {std::pair{0.04f, true}, std::pair{0.05f, false}, std::pair{0.f, true}}) {
    LevelFlow f;
    SaveLoadManager::SetSoundVolume(volume);
    f.Launch();
    EXPECT_EQ(f.ui().soundIcon->sprite, off ? f.ui().soundOffSprite : f.ui().soundOnSprite) << volume;
    // The slider started at 1, so opening ran the change once: the same volume, one tick.
    EXPECT_FLOAT_EQ(SaveLoadManager::GetSoundVolume(), volume);
    EXPECT_EQ(f.tw.haptics().played.size(), 1u);
  }
}

TEST(Settings, MovingTheVolumeSliderSavesAndAppliesIt) {
  LevelFlow f;
  f.Launch();
  auto* audio = f.tw.scene().FindObjectOfType<AudioManager>();
  ASSERT_NE(audio, nullptr);
  f.ui().volumeSlider->SetValue(0.5f);
  EXPECT_FLOAT_EQ(SaveLoadManager::GetSoundVolume(), 0.5f);
  // The slider scales each sound's own volume and does not replace it, so a sound set to 0.8 would
  // play at 0.4 here.
  for (const Sound& sound : audio->sounds) EXPECT_FLOAT_EQ(sound.source->volume(), sound.volume * 0.5f) << sound.name;
  // One move of the slider gives one tick; the launch added none because the saved volume was
  // already 1.
  EXPECT_EQ(f.tw.haptics().played.size(), 1u);
}

TEST(Settings, TheFifthFastForwardPressTriplesTheSpeed) {
  LevelFlow f;
  f.Launch();
  // Pausing first puts the time scale at 0, which is the value expected for presses 1 to 4.
  f.ui().PauseGame();
  for (int press = 1; press <= 10; ++press) {
    // The panel is opened again before each press, so finding it closed can only be the work of
    // that press.
    f.ui().pausePanel->SetActive(true);
    f.ui().IncreaseTimeScale();
    const bool fires = press % 5 == 0;
    EXPECT_EQ(f.ui().pausePanel->activeSelf(), !fires) << "press " << press;
    // Presses 5 and 10 fire. Presses 6 to 9 change nothing, but the speed of 3 set by the fifth
    // remains.
    EXPECT_FLOAT_EQ(Time::timeScale(), fires || press > 5 ? 3.f : 0.f) << "press " << press;
    if (fires) {
      // The fixed step grows with the speed: 0.02 times 3 is 0.06.
      EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), 0.06f);
    }
  }
}

TEST(Settings, PauseStopsGameTimeAndResumeClosesThePanelLater) {
  LevelFlow f;
  f.Launch();
  f.Press("StartLevel");
  f.Press("PauseGame");
  EXPECT_TRUE(f.ui().pausePanel->activeSelf());
  EXPECT_FLOAT_EQ(Time::timeScale(), 0.f);
  EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), 0.f);
  const float frozen = Time::time();
  // These two seconds pass for the test world but not for game time, which has to read the same as
  // before.
  f.tw.Seconds(2);
  EXPECT_FLOAT_EQ(Time::time(), frozen);
  f.Press("ResumeGame");
  EXPECT_FLOAT_EQ(Time::timeScale(), 1.f);
  EXPECT_TRUE(f.ui().pausePanel->activeSelf()) << "the panel closes 0.2 s later";
  f.tw.Seconds(0.25);
  EXPECT_FALSE(f.ui().pausePanel->activeSelf());
}

TEST(Settings, TheStartScreenReachesTheSettingsWithoutStartingTheRun) {
  LevelFlow f;
  f.Launch();
  f.Press("PauseGame");
  InGameUI& ui = f.ui();
  EXPECT_TRUE(ui.pausePanel->activeSelf()) << "the pause control is above the start panel";
  EXPECT_FALSE(ui.levelStarted);
  EXPECT_TRUE(ui.tapToStartPanel->activeSelf());
  EXPECT_EQ(GameManager::instance->gamestate, GameManager::GameState::Start);
  EXPECT_FLOAT_EQ(Time::timeScale(), 0.f);
  f.Press("ToggleHaptic");
  EXPECT_FALSE(SaveLoadManager::GetHapticState());
  // The tap lands at the start control's centre, but the pause panel lies over it and keeps the
  // press from reaching it.
  f.Press("StartLevel");
  EXPECT_FALSE(ui.levelStarted) << "the open pause panel covers the start panel";
  f.Press("ResumeGame");
  f.tw.Seconds(0.25);
  EXPECT_FALSE(ui.pausePanel->activeSelf());
  EXPECT_FALSE(ui.levelStarted);
  EXPECT_EQ(f.events(), (std::vector<AnalyticsEvent>{AnalyticsEvent::Started(1)})) << "pausing sends nothing";
  f.Press("StartLevel");
  EXPECT_TRUE(ui.levelStarted);
  EXPECT_EQ(GameManager::instance->gamestate, GameManager::GameState::InGame);
}

TEST(Settings, TurningHapticsOffGivesNoTickAndOnGivesOne) {
  LevelFlow f;
  f.Launch();
  f.ui().ToggleHaptic();
  EXPECT_FALSE(SaveLoadManager::GetHapticState());
  EXPECT_FALSE(Haptics::enabled());
  EXPECT_TRUE(f.tw.haptics().played.empty());
  EXPECT_EQ(HandlePosition(f.ui().hapticHandleImage), Vector2(-45, -5.4f));
  EXPECT_EQ(f.ui().hapticFillImage->sprite, f.ui().fillToggleOffSprite);
  f.ui().ToggleHaptic();
  EXPECT_TRUE(SaveLoadManager::GetHapticState());
  // The list was empty after switching off, so this single tick comes from switching on.
  EXPECT_EQ(f.tw.haptics().played.size(), 1u);
}

TEST(Settings, TheHapticSettingSurvivesANewLevel) {
  LevelFlow f;
  f.Launch();
  f.ui().ToggleHaptic();
  f.ui().RestartLevel();
  // The restart waits one second before loading, so 1.2 s is enough for a new screen to stand.
  // What is read below was therefore rebuilt from the save.
  f.tw.Seconds(1.2);
  f.tw.Frames(2);
  EXPECT_FALSE(f.ui().isHapticOn());
  EXPECT_FALSE(Haptics::enabled());
  EXPECT_EQ(HandlePosition(f.ui().hapticHandleImage), Vector2(-45, -5.4f));
}

TEST(Settings, TheNotificationToggleMirrorsTheHapticSetting) {
  LevelFlow f;
  SaveLoadManager::SetHapticState(0);
  f.Launch();
  // Haptics were saved as off, and the notification handle moves to the off side after its own
  // toggle. It draws the haptic setting and not a state of its own.
  f.ui().ToggleNotification();
  EXPECT_EQ(f.ui().notificationFillImage->sprite, f.ui().fillToggleOffSprite);
  EXPECT_EQ(HandlePosition(f.ui().notificationHandleImage), Vector2(-45, -5.4f));
}

}  // namespace
