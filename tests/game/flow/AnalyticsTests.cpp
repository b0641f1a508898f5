/*
 * Drives the Analytics component through a simulated world and counts the activations that reach a
 * recording SDK. Loading a scene with the component begins the SDK's start, a later frame
 * completes it, and that completion reports the first activation. From then on each
 * ApplicationPause(false) adds one, while a resume before the completion adds none, so the tests
 * depend on when they run a frame.
 */
#include "game/flow/Analytics.h"

#include "engine/ComponentApi.h"
#include "engine/services/RecordingSocialSdk.h"
#include "engine/services/SocialSdk.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

using engine::RecordingSocialSdk;
using engine::SocialSdk;
using testing_support::TestWorld;

namespace {

void BuildAnalyticsScene(engine::Scene& s) { s.CreateObject("Analytics").AddComponent<Analytics>(); }

TEST(Analytics, AResumeBeforeTheSdkHasStartedLogsNothingAndTheCompletionLogsOne) {
  TestWorld tw;
  auto& sdk = tw.social();
  tw.LoadScene(BuildAnalyticsScene);
  EXPECT_FALSE(SocialSdk::IsInitialized()) << "the SDK starts with the component";
  tw.world().ApplicationPause(true);
  tw.world().ApplicationPause(false);
  EXPECT_EQ(sdk.appActivations, 0);
  tw.Frame();
  EXPECT_TRUE(SocialSdk::IsInitialized());
  EXPECT_EQ(sdk.appActivations, 1) << "the completion reports the app's start";
  tw.Frames(3);
  EXPECT_EQ(sdk.appActivations, 1);
}

TEST(Analytics, EveryResumeLogsAnActivationAndPausingNothing) {
  struct Case {
    std::vector<bool> pauseFlags;
    int activationsAfterStart;
  };
  // Resumes are not paired with pauses: two false flags in a row count as two activations, and a
  // lone true counts as none.
  const Case cases[] = {
      {{true}, 0}, {{false}, 1}, {{true, false}, 1}, {{true, false, true, false}, 2}, {{false, false}, 2},
  };
  for (const Case& c : cases) {
    TestWorld tw;
    auto& sdk = tw.social();
    tw.LoadScene(BuildAnalyticsScene);
    tw.Frame();
    // This one belongs to the start itself and is subtracted below, so the table lists only what
    // the flags cause.
    ASSERT_EQ(sdk.appActivations, 1);
    for (bool paused : c.pauseFlags) tw.world().ApplicationPause(paused);
    EXPECT_EQ(sdk.appActivations - 1, c.activationsAfterStart) << ::testing::PrintToString(c.pauseFlags);
  }
}

TEST(Analytics, TheStartIsReportedOnceHoweverManyScenesCarryTheComponent) {
  TestWorld tw;
  auto& sdk = tw.social();
  tw.LoadScene(BuildAnalyticsScene, 1);
  tw.LoadScene(BuildAnalyticsScene, 2);  // the first scene is gone before the SDK has finished starting
  tw.Frame();
  EXPECT_EQ(sdk.appActivations, 1);
  tw.LoadScene(BuildAnalyticsScene, 3);
  tw.Frames(2);
  EXPECT_EQ(sdk.appActivations, 1);
  tw.world().ApplicationPause(false);
  EXPECT_EQ(sdk.appActivations, 2) << "the component of the scene now open reports resumes";
}

}  // namespace
