/*
 * These tests play the real level screen from launch through start, completion, failure, restart
 * and the move to the next scene. Input goes in as taps, development keys or direct calls on the
 * UI, and results are read from the UI objects, the saved values and the recorded analytics
 * events. Two numbers run through the cases: the saved scene to open and the level shown to the
 * player, which may differ. Delays are checked by stepping time to just before and just after the
 * moment something is due.
 */
#include "LevelFlowFixture.h"

#include "engine/anim/Animator.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "support/DevKeys.h"

using namespace engine;
using testing_support::LevelFlow;

namespace {

using Ev = AnalyticsEvent;

TEST(LevelFlow, FirstLaunchOpensSceneOneShowingLevelOne) {
  LevelFlow f;
  f.Launch();
  EXPECT_EQ(f.sceneIndex(), 1);
  EXPECT_EQ(f.ui().levelText->text, "1");
  EXPECT_EQ(f.events(), (std::vector<Ev>{Ev::Started(1)}));
  EXPECT_EQ(GameManager::instance->gamestate, GameManager::GameState::Start);
  EXPECT_EQ(f.ui().levelEndPrizeMoney, 0);
  EXPECT_EQ(Application::targetFrameRate(), 30);
  EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), 0.02f);
}

TEST(LevelFlow, TheTapStartsTheRunAndTheFinishAppearsThirtySecondsLater) {
  LevelFlow f;
  f.Launch();
  InGameUI& ui = f.ui();
  ASSERT_FALSE(ui.finishObject->activeSelf());
  f.Press("StartLevel");
  EXPECT_TRUE(ui.levelStarted);
  EXPECT_FALSE(ui.tapToStartPanel->activeSelf());
  EXPECT_EQ(GameManager::instance->gamestate, GameManager::GameState::InGame);
  EXPECT_FALSE(GameManager::instance->mainCamera->activeSelf());
  EXPECT_TRUE(ui.progressSlider->gameObject().activeSelf());
  // The two waits add up to 30.1 s, so the finish must appear between 29.8 and 30.1 s after the
  // tap.
  f.tw.Seconds(29.8);
  EXPECT_FALSE(ui.finishObject->activeSelf());
  f.tw.Seconds(0.3);
  EXPECT_TRUE(ui.finishObject->activeSelf());
}

TEST(LevelFlow, CompletionSendsTheShownLevelAndShowsThePrizePanel) {
  SKIP_WITHOUT_DEV_KEYS();
  LevelFlow f;
  f.Launch();
  f.Press("StartLevel");
  // The prize is set by hand so that the text checked at the end does not depend on how the run
  // was played.
  f.ui().levelEndPrizeMoney = 37;
  f.tw.KeyTap(KeyCode::C);
  // Completion is due about one second after the key: at 0.95 s the state is still InGame, at 1.05
  // s it has changed.
  f.tw.Seconds(0.95);
  EXPECT_EQ(GameManager::instance->gamestate, GameManager::GameState::InGame);
  f.tw.Seconds(0.1);
  EXPECT_EQ(GameManager::instance->gamestate, GameManager::GameState::NextGame);
  EXPECT_EQ(f.events().back(), Ev::Completed(1));
  EXPECT_TRUE(f.ui().levelFinished);
  int shown = 0;
  // Each active child adds 1 to the sum, so the total of 1 means exactly one emoji was picked from
  // the holder.
  for (Transform* child : f.ui().happyEmojisHolder->children()) shown += child->gameObject().activeSelf();
  EXPECT_EQ(shown, 1);
  EXPECT_FALSE(f.ui().levelCompletePanel->activeSelf()) << "the panel waits another 0.2 s";
  f.tw.Seconds(0.25);
  EXPECT_TRUE(f.ui().levelCompletePanel->activeSelf());
  EXPECT_TRUE(f.ui().confettiRain->activeSelf());
  EXPECT_FALSE(f.ui().pauseButton->activeSelf());
  EXPECT_FALSE(f.ui().levelIndicator->activeSelf());
  EXPECT_FALSE(f.ui().progressSlider->gameObject().activeSelf());
  EXPECT_EQ(f.ui().prizeMoneyText->text, "37");
  EXPECT_EQ(SaveLoadManager::GetFakeLevel(), 1) << "the number rises only with the next level";
}

TEST(LevelFlow, NextLevelRaisesTheShownLevelAndLoadsTheNextSceneAfterHalfARealSecond) {
  SKIP_WITHOUT_DEV_KEYS();
  LevelFlow f;
  f.Launch();
  f.tw.KeyTap(KeyCode::C);
  // The wait covers the second before completion and the further 0.2 s before the panel, whose
  // button is pressed below.
  f.tw.Seconds(1.5);
  Time::SetTimeScale(0);  // even a paused game moves on
  f.Press("LoadNextLevel");
  f.ui().LoadNextLevel();  // a second press while loading is ignored
  // Two calls were made but the level went from 1 to 2, not 3, which is what shows that the second
  // was ignored.
  EXPECT_EQ(SaveLoadManager::GetFakeLevel(), 2);
  EXPECT_FLOAT_EQ(Time::timeScale(), 1.f);
  EXPECT_TRUE(f.ui().transitionCircleAnim->GetBool("on"));
  EXPECT_FALSE(f.tw.haptics().played.empty());
  // Together with the 0.2 s below this makes 0.6 s, on either side of the half-second load delay.
  f.tw.Seconds(0.4);
  EXPECT_EQ(f.sceneIndex(), 1);
  // The saved pair moved on together at the press: a game killed during the wait opens level 2 in scene 2.
  EXPECT_EQ(SaveLoadManager::GetFakeLevel(), 2);
  EXPECT_EQ(SaveLoadManager::GetLastPlayedLevel(), 2);
  f.tw.Seconds(0.2);
  EXPECT_EQ(f.sceneIndex(), 2);
  EXPECT_EQ(SaveLoadManager::GetLastPlayedLevel(), 2);
  f.tw.Frames(2);
  EXPECT_EQ(f.events(), (std::vector<Ev>{Ev::Started(1), Ev::Completed(1), Ev::Started(2)}));
  EXPECT_EQ(f.ui().levelText->text, "2");
}

TEST(LevelFlow, TheLastSceneWrapsToOneWhileTheShownLevelKeepsRising) {
  LevelFlow f;
  // The boot scene comes first and the card screen after the last level scene.
  const int last = f.tw.world().scenes().sceneCount() - 2;
  // With N scenes, index 0 is the boot scene and N - 1 the card screen, so the levels run from 1
  // to N - 2. Seven scenes, for example, would make 5 the last level.
  SaveLoadManager::SetLastPlayedLevel(last);
  for (int i = 0; i < 6; ++i) SaveLoadManager::IncreaseFakeLevel();  // shown level 7
  f.Launch();
  EXPECT_EQ(f.sceneIndex(), last);
  // The direct call skips completing the level, so this case needs no development keys.
  f.ui().LoadNextLevel();
  f.tw.Seconds(0.6);
  f.tw.Frames(2);
  EXPECT_EQ(f.sceneIndex(), 1);
  EXPECT_EQ(SaveLoadManager::GetLastPlayedLevel(), 1);
  EXPECT_EQ(f.events().back(), Ev::Started(8));
}

TEST(LevelFlow, RestartKeepsTheNumbersAndReportsANewStart) {
  SKIP_WITHOUT_DEV_KEYS();
  LevelFlow f;
  // Scene 3 is saved while the shown level is still 1. The events below carry 1, so they report
  // the shown level and not the scene index.
  SaveLoadManager::SetLastPlayedLevel(3);
  f.Launch();
  f.tw.KeyTap(KeyCode::F);
  f.tw.Frame();
  EXPECT_EQ(f.events().back(), Ev::Failed(1));
  f.tw.Seconds(0.3);
  EXPECT_TRUE(f.ui().levelFailPanel->activeSelf());
  f.Press("RestartLevel");
  // The restart must fire between 0.9 and 1.1 s after the press.
  f.tw.Seconds(0.9);
  EXPECT_EQ(f.events().back(), Ev::Failed(1)) << "the restart waits a second of game time";
  f.tw.Seconds(0.2);
  f.tw.Frames(2);
  EXPECT_EQ(f.sceneIndex(), 3);
  EXPECT_EQ(SaveLoadManager::GetLastPlayedLevel(), 3);
  EXPECT_EQ(SaveLoadManager::GetFakeLevel(), 1);
  EXPECT_EQ(f.events(), (std::vector<Ev>{Ev::Started(1), Ev::Failed(1), Ev::Started(1)}));
}

// A second press of the retry button while the first one loads changes nothing: the player hears one
// click, feels one haptic, and the level opens once.
TEST(LevelFlow, ASecondRestartPressWhileLoadingIsIgnored) {
  LevelFlow f;
  SaveLoadManager::SetLastPlayedLevel(2);
  f.Launch();
  // Starting the failure coroutine on the UI itself avoids the development key, so this case runs
  // in builds without it.
  f.ui().StartCoroutine(f.ui().LevelFail());
  f.tw.Seconds(0.3);
  ASSERT_TRUE(f.ui().levelFailPanel->activeSelf());
  // Feedback from the launch and the failure is dropped here, so the counts below belong to the
  // presses alone.
  f.tw.haptics().played.clear();
  f.tw.audio().ClearCalls();
  const size_t eventsBefore = f.events().size();

  f.Press("RestartLevel");
  // The presses fall at about 0, 0.4 and 0.8 s, and the check comes at about 1.2 s. The first
  // restart has fired by then, while a delay begun again by a later press would still be running.
  f.tw.Seconds(0.4);
  f.Press("RestartLevel");  // the panel still shows while the first restart waits
  f.tw.Seconds(0.4);
  f.ui().RestartLevel();
  f.tw.Seconds(0.4);
  f.tw.Frames(2);

  EXPECT_EQ(f.tw.haptics().played, std::vector<HapticPattern>{HapticPattern::Selection});
  int clicks = 0;
  for (const auto& play : f.tw.audio().CallsOf(RecordingAudioBackend::CallKind::Play))
    clicks += play.clip == "buttonClick";
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(f.sceneIndex(), 2);
  // Only events recorded after the failure are compared, so the start and failure before it do not
  // count.
  EXPECT_EQ(std::vector<Ev>(f.events().begin() + static_cast<long>(eventsBefore), f.events().end()),
            std::vector<Ev>{Ev::Started(1)})
      << "one restart";
  // The level that opened stands: no restart left over from the old scene loads it again.
  f.tw.Seconds(1.5);
  // The extra 1.5 s is longer than the restart delay, so a second pending load would have added
  // another start event by now.
  EXPECT_EQ(f.events().size(), eventsBefore + 1);
  EXPECT_FALSE(f.ui().isLoading);
}

TEST(LevelFlow, TheSavedSceneIsObeyedWhateverSceneOpens) {
  LevelFlow f;
  SaveLoadManager::SetLastPlayedLevel(4);
  f.tw.world().scenes().LoadNow(2);  // a level scene opened directly
  f.tw.Frames(3);
  EXPECT_EQ(f.sceneIndex(), 4);
}

TEST(LevelFlow, ADamagedSavedSceneOpensSceneOne) {
  LevelFlow f;
  SaveLoadManager::SetLastPlayedLevel(99);
  f.Launch();
  EXPECT_EQ(f.sceneIndex(), 1);
  // The bad value is also replaced in the save, so the next launch finds a valid scene.
  EXPECT_EQ(SaveLoadManager::GetLastPlayedLevel(), 1);
}

TEST(LevelFlow, TheCanvasReferenceFollowsTheScreenShape) {
  struct Case {
    int width, height;
    Vector2 reference;
  };
  // Height divided by width picks the reference: 1.33 gives 4100, 1.6 and 1.78 give 3000, 1.95 and
  // 2.22 give 2560. The last two rows narrow down where the choice changes, between 1.33 and 1.6
  // and between 1.78 and 1.95.
  for (const Case& c : {Case{1080, 1920, {3000, 1440}}, Case{1080, 2400, {2560, 1440}},
                        Case{1536, 2048, {4100, 1440}}, Case{1000, 1600, {3000, 1440}},
                        Case{1000, 1950, {2560, 1440}}}) {
    LevelFlow f;
    // The screen size is set before the launch so that the level screen already finds it when it
    // opens.
    f.tw.world().screenWidth = c.width;
    f.tw.world().screenHeight = c.height;
    f.Launch();
    auto* scaler = f.ui().GetComponent<CanvasScaler>();
    ASSERT_NE(scaler, nullptr);
    EXPECT_EQ(scaler->referenceResolution(), c.reference) << c.width << "x" << c.height;
  }
}

}  // namespace
