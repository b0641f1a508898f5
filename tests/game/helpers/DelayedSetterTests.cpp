/*
 * Exercises the delayed active and enabled setters by stepping a test world in fixed frames and
 * checking the flag around the moment the delay runs out. Each test builds its scene through
 * DelayScene, which puts the owner that runs the wait on a different object from the card being
 * changed, so either can be stopped or destroyed alone.
 */
#include "game/helpers/BehaviourExtensions.h"
#include "game/helpers/SceneObjectExtensions.h"

#include "support/TestWorld.h"

#include <gtest/gtest.h>

using namespace engine;
using Korvel::Helpers::BehaviourExtensions;
using Korvel::Helpers::SceneObjectExtensions;
using testing_support::TestWorld;

namespace {

// Frames of 1/16 s add up exactly to the half second.
constexpr double kStep = 1.0 / 16.0;

struct Owner : Component {};
struct Target : Component {};

struct DelayScene {
  Owner* owner = nullptr;
  SceneObject* object = nullptr;
  Target* target = nullptr;
  explicit DelayScene(TestWorld& tw) {
    tw.EmptyScene();
    owner = &tw.scene().CreateObject("owner").AddComponent<Owner>();
    object = &tw.scene().CreateObject("card");
    target = &object->AddComponent<Target>();
  }
};

TEST(SceneObjectExtensions, SetActiveWaitsHalfASecondOfRealTimeEvenWhilePaused) {
  // A scale of 0 would stall a wait on scaled time, and 3 would end it after about 0.17 s, so
  // either mistake fails a check below.
  for (float timeScale : {0.f, 1.f, 3.f}) {
    SCOPED_TRACE(timeScale);
    TestWorld tw;
    DelayScene s(tw);
    Time::SetTimeScale(timeScale);
    SceneObjectExtensions::SetActive(*s.object, false, *s.owner, 0.5f);
    tw.Frames(7, kStep);  // 0.4375 s
    EXPECT_TRUE(s.object->activeSelf());
    tw.Frame(kStep);  // 0.5 s
    EXPECT_FALSE(s.object->activeSelf());
  }
}

TEST(BehaviourExtensions, SetEnabledDelayedWaitsRealTime) {
  TestWorld tw;
  DelayScene s(tw);
  // Starts at the opposite of the requested value, or the last check would pass with nothing done.
  s.target->SetEnabled(false);
  Time::SetTimeScale(0);
  BehaviourExtensions::SetEnabledDelayed(*s.target, true, *s.owner, 0.5f);
  tw.Frames(7, kStep);
  EXPECT_FALSE(s.target->enabled());
  tw.Frame(kStep);
  EXPECT_TRUE(s.target->enabled());
}

TEST(DelayedSetters, NothingHappensWhenTheOwnerStopsFirst) {
  struct Case {
    const char* what;
    void (*stop)(Owner&);
  };
  const Case cases[] = {
      {"owner destroyed", [](Owner& o) { Destroy(o.gameObject()); }},
      {"owner deactivated", [](Owner& o) { o.gameObject().SetActive(false); }},
      {"owner disabled", [](Owner& o) { o.SetEnabled(false); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestWorld tw;
    DelayScene s(tw);
    SceneObjectExtensions::SetActive(*s.object, false, *s.owner, 0.5f);
    BehaviourExtensions::SetEnabledDelayed(*s.target, false, *s.owner, 0.5f);
    tw.Frames(2, kStep);
    c.stop(*s.owner);
    // A destroyed owner must not be touched again, so only the other two cases go on to revive it.
    if (std::string(c.what) != "owner destroyed") {
      // Coming back does not bring the stopped routine back.
      tw.Frame(kStep);
      s.owner->gameObject().SetActive(true);
      s.owner->SetEnabled(true);
    }
    tw.Seconds(1.0, kStep);
    EXPECT_TRUE(s.object->activeSelf());
    EXPECT_TRUE(s.target->enabled());
  }
}

TEST(DelayedSetters, ATargetDestroyedMeanwhileIsLeftAlone) {
  TestWorld tw;
  DelayScene s(tw);
  Ref<Owner> owner = s.owner;
  SceneObjectExtensions::SetActive(*s.object, false, *s.owner, 0.25f);
  BehaviourExtensions::SetEnabledDelayed(*s.target, false, *s.owner, 0.25f);
  // Takes the Target component with it, so both waits end with nothing left to change while their
  // owner is still running.
  Destroy(*s.object);
  tw.Seconds(1.0, kStep);
  EXPECT_TRUE(owner);
  EXPECT_EQ(tw.scene().Find("card"), nullptr);
}

}  // namespace
