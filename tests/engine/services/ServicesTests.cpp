#include "engine/core/Engine.h"
#include "engine/services/AnalyticsService.h"
#include "engine/services/Haptics.h"
#include "engine/services/NumberPopup.h"
#include "engine/services/RecordingAnalytics.h"
#include "engine/services/RecordingHaptics.h"
#include "engine/services/RecordingNumberPopup.h"
#include "engine/services/RecordingSocialSdk.h"
#include "engine/services/SocialSdk.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

#include <vector>

using namespace engine;
using testing_support::TestWorld;

namespace {

TEST(Haptics, TheFlagDecidesWhetherAPlayIsFelt) {
  struct Case {
    std::vector<bool> flagBeforeEachPlay;  // the flag set before each of the plays
    size_t felt;
  };
  const Case cases[] = {
      {{true, true}, 2}, {{false, false}, 0}, {{true, false, true}, 2}, {{false, true}, 1},
  };
  for (const Case& c : cases) {
    TestWorld tw;
    tw.EmptyScene();
    auto& haptics = tw.haptics();
    for (bool on : c.flagBeforeEachPlay) {
      Haptics::SetEnabled(on);
      EXPECT_EQ(Haptics::enabled(), on);
      Haptics::Play(HapticPattern::Selection);
    }
    EXPECT_EQ(haptics.played.size(), c.felt);
    for (HapticPattern p : haptics.played) EXPECT_EQ(p, HapticPattern::Selection);
  }
}

TEST(Haptics, OnAtStartAndTheFlagOutlivesScenesAndBackends) {
  TestWorld tw;
  tw.EmptyScene();
  EXPECT_TRUE(Haptics::enabled());
  Haptics::SetEnabled(false);
  tw.EmptyScene();
  auto& haptics = RecordingHaptics::Install();  // a new backend keeps the flag
  EXPECT_FALSE(Haptics::enabled());
  Haptics::Play(HapticPattern::Selection);
  EXPECT_TRUE(haptics.played.empty());
}

TEST(AnalyticsService, EventsReachTheBackendInOrder) {
  TestWorld tw;
  tw.EmptyScene();
  auto& analytics = tw.analytics();
  AnalyticsService::LevelStarted(1);
  AnalyticsService::CustomEvent("ad_watched", 3);
  AnalyticsService::LevelFailed(1);
  AnalyticsService::LevelCompleted(2);
  EXPECT_EQ(analytics.events,
            (std::vector<AnalyticsEvent>{AnalyticsEvent::Started(1), AnalyticsEvent::Custom("ad_watched", 3),
                                         AnalyticsEvent::Failed(1), AnalyticsEvent::Completed(2)}));
}

TEST(NumberPopup, TheRecorderKeepsEveryPopup) {
  TestWorld tw;
  tw.EmptyScene();
  auto& popups = tw.popups();
  NumberPopup::Show({0, 1, 4}, 12.5f, Color::Green());
  NumberPopup::Show({2, 0, 0}, -3, Color::White());
  ASSERT_EQ(popups.shown.size(), 2u);
  EXPECT_EQ(popups.shown[0].worldPosition, Vector3(0, 1, 4));
  EXPECT_FLOAT_EQ(popups.shown[0].value, 12.5f);
  EXPECT_EQ(popups.shown[0].color, Color::Green());
  EXPECT_FLOAT_EQ(popups.shown[1].value, -3.f);
}

TEST(Services, WithNoBackendInstalledCallsDoNothing) {
  World world;  // bare: no recording services
  Haptics::Play(HapticPattern::Selection);
  AnalyticsService::LevelStarted(1);
  AnalyticsService::CustomEvent("x", 1);
  NumberPopup::Show({1, 2, 3}, 5, Color::Red());
  SocialSdk::Initialize(nullptr);
  world.Frame(0.1);
  SocialSdk::LogAppActivation();
  EXPECT_TRUE(SocialSdk::IsInitialized());
  EXPECT_TRUE(Haptics::enabled());
}

// Calls Initialize from its Update, i.e. in the middle of a frame.
class InitializesInUpdate : public Component {
 public:
  int* completions = nullptr;
  bool asked = false;
  void Update() override {
    if (asked) return;
    asked = true;
    int* counter = completions;
    SocialSdk::Initialize([counter] { ++*counter; });
  }
};

TEST(SocialSdk, InitializationCompletesOnTheNextFrame) {
  TestWorld tw;
  tw.EmptyScene();
  int completions = 0;
  SocialSdk::Initialize([&] { ++completions; });
  EXPECT_FALSE(SocialSdk::IsInitialized());
  EXPECT_EQ(completions, 0) << "never before Initialize returns";
  tw.Frame();
  EXPECT_TRUE(SocialSdk::IsInitialized());
  EXPECT_EQ(completions, 1);
  tw.Frames(3);
  EXPECT_EQ(completions, 1);
}

TEST(SocialSdk, ACallDuringAFrameCompletesAtTheEndOfTheFollowingOne) {
  TestWorld tw;
  tw.EmptyScene();
  int completions = 0;
  tw.scene().CreateObject("sdk user").AddComponent<InitializesInUpdate>().completions = &completions;
  tw.Frame();
  EXPECT_FALSE(SocialSdk::IsInitialized());
  EXPECT_EQ(completions, 0);
  tw.Frame();
  EXPECT_TRUE(SocialSdk::IsInitialized());
  EXPECT_EQ(completions, 1);
}

TEST(SocialSdk, InitializesOnceForTheWholeRun) {
  TestWorld tw;
  tw.EmptyScene();
  std::vector<int> completed;
  SocialSdk::Initialize([&] { completed.push_back(1); });
  SocialSdk::Initialize([&] { completed.push_back(2); });  // while it starts: completes with it
  tw.Frame();
  EXPECT_EQ(completed, (std::vector<int>{1, 2}));
  tw.EmptyScene();
  SocialSdk::Initialize([&] { completed.push_back(3); });  // after it started: nothing more happens
  tw.Frames(2);
  EXPECT_EQ(completed, (std::vector<int>{1, 2}));
  EXPECT_TRUE(SocialSdk::IsInitialized());
}

TEST(SocialSdk, ActivationsBeforeInitializationAreDropped) {
  Log::Capture capture;
  TestWorld tw;
  tw.EmptyScene();
  auto& sdk = tw.social();
  SocialSdk::LogAppActivation();
  EXPECT_EQ(sdk.appActivations, 0);
  EXPECT_EQ(capture.lines().size(), 1u);
  SocialSdk::Initialize(nullptr);
  tw.Frame();
  SocialSdk::LogAppActivation();
  SocialSdk::LogAppActivation();
  EXPECT_EQ(sdk.appActivations, 2);
}

TEST(SocialSdk, EachWorldStartsUninitialized) {
  {
    TestWorld tw;
    tw.EmptyScene();
    SocialSdk::Initialize(nullptr);
    tw.Frame();
    EXPECT_TRUE(SocialSdk::IsInitialized());
  }
  TestWorld tw;
  tw.EmptyScene();
  EXPECT_FALSE(SocialSdk::IsInitialized());
}

}  // namespace
