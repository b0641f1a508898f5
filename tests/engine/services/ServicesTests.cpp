/*
 * Checks the static service front ends, Haptics, AnalyticsService, NumberPopup and SocialSdk,
 * against backends that record what reaches them. The calls go to the backend of the current
 * engine world, so most tests build a TestWorld first and then look at its recorders. Without a
 * backend the calls must still be harmless. SocialSdk also depends on frames: Initialize returns
 * at once and its callback runs in a later Frame, so those tests check the state before and after
 * stepping.
 */
#include "engine/ComponentApi.h"
#include "engine/services/AnalyticsService.h"
#include "engine/services/Haptics.h"
#include "engine/services/NumberPopup.h"
#include "engine/services/RecordingAnalytics.h"
#include "engine/services/RecordingHaptics.h"
#include "engine/services/RecordingNumberPopup.h"
#include "engine/services/RecordingSocialSdk.h"
#include "engine/services/SocialSdk.h"
#include "support/TestWorld.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace engine;
using testing_support::TestWorld;

namespace {

TEST(Haptics, TheFlagDecidesWhetherAPlayIsFelt) {
  struct Case {
    std::vector<bool> flagBeforeEachPlay;  // the flag set before each of the plays
    size_t felt;
  };
  // The flag counts at the moment of each play. In {true, false, true} the middle play is dropped,
  // leaving 2, and in {false, true} the first one is not made up for when the flag comes on,
  // leaving 1.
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
  // The flag was turned off before both the new scene and this backend, so an empty recorder shows
  // that neither turned it back on.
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

// A backend of the test's own, so that what is checked is the service's routing, not a recorder.
struct PopupLog : NumberPopupBackend {
  // Borrowed, not owned: the vector must outlive the backend, and Show needs it set first.
  std::vector<std::string>* lines = nullptr;
  const char* name = "";
  void Show(const Vector3& at, float value, const Color& color) override {
    lines->push_back(fmt::format("{} {},{},{} {} {},{},{}", name, at.x, at.y, at.z, value, color.r, color.g, color.b));
  }
};

PopupLog& InstallPopupLog(std::vector<std::string>& lines, const char* name) {
  auto backend = std::make_unique<PopupLog>();
  backend->lines = &lines;
  backend->name = name;
  // The cast relies on Install returning the very object it was just given.
  return static_cast<PopupLog&>(NumberPopup::Install(std::move(backend)));
}

// Each popup reaches the backend of the world that is current, whole and in order; a backend installed
// later takes over from the first, and a world's popups never reach another world's backend.
TEST(NumberPopup, EachPopupReachesTheCurrentWorldsBackendInOrder) {
  // Declared before the engines, so it is destroyed after them and the backends' pointers to it
  // stay valid. All backends write to this one list, which makes the order across worlds
  // checkable.
  std::vector<std::string> lines;
  Engine outer;
  InstallPopupLog(lines, "outer");
  NumberPopup::Show({0, 1, 4}, 12.5f, Color::Green());
  NumberPopup::Show({2, 0, 0}, -3, Color::White());
  {
    Engine inner;  // current while it lives
    InstallPopupLog(lines, "inner");
    NumberPopup::Show({5, 5, 5}, 1, Color::Red());
  }
  // The inner engine is gone, so the outer one is current again and still has the backend it was
  // given before.
  NumberPopup::Show({0, 0, 1}, 7, Color::Red());
  InstallPopupLog(lines, "replacement");
  NumberPopup::Show({0, 0, 2}, 8, Color::Red());
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "outer 0,1,4 12.5 0,1,0",
                       "outer 2,0,0 -3 1,1,1",
                       "inner 5,5,5 1 1,0,0",
                       "outer 0,0,1 7 1,0,0",
                       "replacement 0,0,2 8 1,0,0",
                   }));
}

TEST(Services, WithNoBackendInstalledCallsDoNothing) {
  Engine world;  // bare: no recording services
  Haptics::Play(HapticPattern::Selection);
  AnalyticsService::LevelStarted(1);
  AnalyticsService::CustomEvent("x", 1);
  NumberPopup::Show({1, 2, 3}, 5, Color::Red());
  // A null callback is accepted, and initialization still completes on the next frame without a
  // backend.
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
    // The callback runs in a later frame, so it captures a copy of the pointer instead of the
    // component itself.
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
  // The request is made inside this frame's Update, and the end of the same frame must not
  // complete it. Only the second Frame does.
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
  // A new scene in the same world does not reset the SDK, so the third callback below is never
  // run.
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
  // The dropped activation leaves one log line. The final count of 2 then shows that it was not
  // kept and sent later.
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
  // The first world has ended by now, so this one would read as initialized only if the state were
  // shared between worlds.
  TestWorld tw;
  tw.EmptyScene();
  EXPECT_FALSE(SocialSdk::IsInitialized());
}

}  // namespace
