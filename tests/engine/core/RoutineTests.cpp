/*
 * Checks when coroutines started on a component run, wait, resume and end. A routine runs inside
 * StartCoroutine up to its first wait, and later frames of the test world resume it. The routines
 * write into a log or counter that the test owns and passes by pointer, so the lines show how far
 * each one got. Several tests also look at the running count, which must return to zero once
 * routines have ended or been stopped.
 */
#include "support/TestWorld.h"

#include <gtest/gtest.h>

using namespace engine;
using testing_support::TestWorld;

namespace {

struct Owner : Component {};

// Gives each test, or each case of a loop, its own world, one owner component to start routines on
// and an empty log. The owner belongs to the scene, so the pointer is good only while its object
// lives.
struct Fixture {
  TestWorld tw;
  Owner* owner;
  std::vector<std::string> log;
  Fixture() {
    tw.EmptyScene();
    owner = &tw.scene().CreateObject("owner").AddComponent<Owner>();
  }
};

// The parameters are copied into the coroutine's frame, so the pointer stays usable across the
// wait, but the log it points to has to outlive the routine.
Routine Steps(std::vector<std::string>* log, float seconds) {
  log->push_back("begin");
  co_await WaitForSeconds(seconds);
  log->push_back("after");
}

TEST(Routines, RunAtOnceUpToTheFirstWait) {
  Fixture f;
  f.owner->StartCoroutine(Steps(&f.log, 1.f));
  EXPECT_EQ(f.log, (std::vector<std::string>{"begin"}));
}

// A wait of s seconds ends at the first frame at which at least s seconds have passed since it began.
TEST(Routines, TimedWaitEndsAtTheFirstFrameAfterItsTime) {
  struct Case {
    float seconds;
    int framesUntilDone;  // at 1/30 s a frame
  };
  // At 1/30 s a frame, 0.1 s is reached after 3 frames; 0.11 s is not, so it takes a fourth. A
  // wait of 0 s still lasts until the next frame.
  for (const Case& c : {Case{0.f, 1}, Case{0.1f, 3}, Case{0.11f, 4}, Case{1.f, 30}}) {
    Fixture f;
    f.owner->StartCoroutine(Steps(&f.log, c.seconds));
    // Starts at 1 to run one frame fewer than needed: for 0.11 s three frames pass here with the
    // routine still waiting, and the fourth below ends it.
    for (int i = 1; i < c.framesUntilDone; ++i) f.tw.Frame();
    EXPECT_EQ(f.log.size(), 1u) << "too early for " << c.seconds << " s";
    f.tw.Frame();
    EXPECT_EQ(f.log.size(), 2u) << "resumed late for " << c.seconds << " s";
  }
}

Routine ScaledAndReal(std::vector<std::string>* log) {
  co_await WaitForSecondsRealtime(0.5f);
  log->push_back("real");
}

TEST(Routines, RealtimeWaitIgnoresTheTimeScaleAndScaledWaitHalts) {
  Fixture f;
  // Scaled time stands still from here, so only the realtime wait can end.
  Time::SetTimeScale(0);
  f.owner->StartCoroutine(ScaledAndReal(&f.log));
  f.owner->StartCoroutine(Steps(&f.log, 0.5f));
  f.tw.Seconds(0.5);
  EXPECT_EQ(f.log, (std::vector<std::string>{"begin", "real"}));
  f.tw.Seconds(5);
  EXPECT_EQ(f.log.size(), 2u);
  Time::SetTimeScale(1);
  // None of the scaled wait had passed while time stood still, so it needs its whole 0.5 s now.
  f.tw.Seconds(0.5);
  EXPECT_EQ(f.log.back(), "after");
}

// Has no end of its own. It counts once on being started and once for each resumption, so 5 frames
// give 6.
Routine Frames(int* counter) {
  for (;;) {
    ++*counter;
    co_await NextFrame();
  }
}

TEST(Routines, NextFrameResumesOncePerFrame) {
  Fixture f;
  int counter = 0;
  f.owner->StartCoroutine(Frames(&counter));
  EXPECT_EQ(counter, 1);
  f.tw.Frames(5);
  EXPECT_EQ(counter, 6);
}

// Writes down the frame it starts in and the frame its one-frame wait ends in.
Routine MarksItsFrames(std::vector<uint64_t>* frames) {
  frames->push_back(Time::frameCount());
  co_await NextFrame();
  frames->push_back(Time::frameCount());
}

// Its wait ends while the frame resumes routines, so the second routine is started in the middle
// of that work. That is the AnotherRoutine case of the test below.
Routine StartsAnotherAfterAFrame(Owner* owner, std::vector<uint64_t>* frames) {
  co_await NextFrame();
  owner->StartCoroutine(MarksItsFrames(frames));
}

// Starts one routine from inside a frame, at the moment the test chooses.
struct StartsInsideAFrame : Component {
  // The hooks pass only Update or LateUpdate to StartIfArmed, so with AnotherRoutine this
  // component starts nothing itself.
  enum class From { Update, LateUpdate, AnotherRoutine } from = From::Update;
  bool armed = false;
  std::vector<uint64_t>* frames = nullptr;
  void Update() override { StartIfArmed(From::Update); }
  void LateUpdate() override { StartIfArmed(From::LateUpdate); }
  void StartIfArmed(From now) {
    if (!armed || from != now) return;
    // Cleared before the start, so later frames do not start a second routine that would add frame
    // numbers.
    armed = false;
    StartCoroutine(MarksItsFrames(frames));
  }
};

// A routine started during a frame, before or after the frame's own resumption of routines, waits for the
// next frame like any other: a one-frame wait never ends in the frame it began.
TEST(Routines, ARoutineStartedInsideAFrameResumesInTheNextFrame) {
  using From = StartsInsideAFrame::From;
  for (From from : {From::Update, From::LateUpdate, From::AnotherRoutine}) {
    SCOPED_TRACE(static_cast<int>(from));
    Fixture f;
    std::vector<uint64_t> frames;
    auto& starter = f.tw.scene().CreateObject("starter").AddComponent<StartsInsideAFrame>();
    starter.from = from;
    starter.frames = &frames;
    f.tw.Frame();
    if (from == From::AnotherRoutine) {
      // Started between frames, so its wait ends in the next frame, the same one in which an armed
      // starter would act.
      f.owner->StartCoroutine(StartsAnotherAfterAFrame(f.owner, &frames));
    } else {
      starter.armed = true;
    }
    f.tw.Frame();
    // A second entry here would mean that the new routine was resumed in the very frame it started
    // in.
    ASSERT_EQ(frames.size(), 1u) << "started in this frame, and still waiting at its end";
    f.tw.Frame();
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[1], frames[0] + 1);
  }
}

// The conditions read the flag through the pointer at each check, so the test can change it while
// the routine waits.
Routine UntilFlag(const bool* flag, std::vector<std::string>* log) {
  co_await WaitUntil([flag] { return *flag; });
  log->push_back("until");
  co_await WaitWhile([flag] { return *flag; });
  log->push_back("while");
}

TEST(Routines, ConditionWaitsAreCheckedFromTheNextFrame) {
  Fixture f;
  bool flag = true;
  f.owner->StartCoroutine(UntilFlag(&flag, &f.log));
  EXPECT_TRUE(f.log.empty()) << "a true condition still waits for the next frame";
  f.tw.Frame();
  EXPECT_EQ(f.log, (std::vector<std::string>{"until"}));
  // The flag is still true, so WaitWhile holds through all three frames.
  f.tw.Frames(3);
  EXPECT_EQ(f.log.size(), 1u);
  flag = false;
  f.tw.Frame();
  EXPECT_EQ(f.log.back(), "while");
}

Routine Child(std::vector<std::string>* log) {
  log->push_back("child begin");
  co_await WaitForSeconds(0.1f);
  log->push_back("child end");
}

// Each co_await runs a new Child from its beginning, and this routine goes on only when that child
// has ended.
Routine Parent(std::vector<std::string>* log) {
  log->push_back("parent begin");
  co_await Child(log);
  log->push_back("parent after child");
  co_await Child(log);
  log->push_back("parent end");
}

TEST(Routines, NestedRoutineRunsToItsEndBeforeTheParentGoesOn) {
  Fixture f;
  f.owner->StartCoroutine(Parent(&f.log));
  EXPECT_EQ(f.log, (std::vector<std::string>{"parent begin", "child begin"}));
  // Two children in a row wait at least 0.2 s together, so the two spans, 0.4 s in all, leave room
  // for waits that end on frame boundaries.
  f.tw.Seconds(0.2);
  f.tw.Seconds(0.2);
  EXPECT_EQ(f.log, (std::vector<std::string>{"parent begin", "child begin", "child end", "parent after child",
                                             "child begin", "child end", "parent end"}));
  EXPECT_EQ(f.tw.world().routines().runningCount(), 0u);
}

Routine NoWaitChild(std::vector<std::string>* log) {
  log->push_back("instant child");
  // Makes this function a coroutine although it never waits; without a co_ keyword it would be a
  // plain function that returns no Routine.
  co_return;
}

Routine ParentOfInstant(std::vector<std::string>* log) {
  co_await NoWaitChild(log);
  log->push_back("parent goes on");
}

TEST(Routines, NestedRoutineWithoutWaitsReturnsAtOnce) {
  Fixture f;
  f.owner->StartCoroutine(ParentOfInstant(&f.log));
  // No frame has run: the child's end lets the parent go on within StartCoroutine.
  EXPECT_EQ(f.log, (std::vector<std::string>{"instant child", "parent goes on"}));
}

TEST(Routines, StopEndsTheRoutineAndItsNestedOnes) {
  Fixture f;
  auto handle = f.owner->StartCoroutine(Parent(&f.log));
  // The handle is the parent's, but it is the child that is waiting. Both must go, or "child end"
  // would still appear.
  f.owner->StopCoroutine(handle);
  f.tw.Seconds(1);
  EXPECT_EQ(f.log, (std::vector<std::string>{"parent begin", "child begin"}));
  EXPECT_EQ(f.tw.world().routines().runningCount(), 0u);
}

TEST(Routines, DisablingOrDestroyingTheOwnerEndsItsRoutines) {
  // Mode 0 disables the component, mode 1 deactivates its object and mode 2 destroys the object.
  for (int mode : {0, 1, 2}) {
    Fixture f;
    f.owner->StartCoroutine(Parent(&f.log));
    // A second routine on the same owner, one without a nested child, shows that all of the
    // owner's routines end and not just one.
    f.owner->StartCoroutine(Steps(&f.log, 0.05f));
    if (mode == 0) f.owner->SetEnabled(false);
    if (mode == 1) f.owner->gameObject().SetActive(false);
    if (mode == 2) Destroy(f.owner->gameObject());
    f.tw.Seconds(1);
    EXPECT_EQ(f.log, (std::vector<std::string>{"parent begin", "child begin", "begin"})) << "mode " << mode;
    EXPECT_EQ(f.tw.world().routines().runningCount(), 0u);
  }
}

TEST(Routines, StartOnAnInactiveOwnerDoesNothing) {
  Fixture f;
  f.owner->gameObject().SetActive(false);
#ifdef NDEBUG
  // Calling Steps only creates the routine; its body is run by StartCoroutine. On an inactive
  // owner that is refused, so the handle is empty and not even "begin" is logged.
  auto handle = f.owner->StartCoroutine(Steps(&f.log, 0.1f));
  EXPECT_FALSE(handle);
  EXPECT_TRUE(f.log.empty());
#else
  // Without NDEBUG the call ends the process, so it is made in a child process whose error output
  // must contain "inactive".
  EXPECT_DEATH(f.owner->StartCoroutine(Steps(&f.log, 0.1f)), "inactive");
#endif
}

Routine StopsItself(Owner* owner, std::vector<std::string>* log) {
  log->push_back("a");
  // The routine is running while it is stopped, so it cannot be torn down on the spot; the stop
  // takes hold at the co_await below.
  owner->StopAllCoroutines();
  log->push_back("b");  // runs on until it suspends
  co_await NextFrame();
  log->push_back("never");
}

TEST(Routines, RoutineThatStopsItselfEndsAtItsNextWait) {
  Fixture f;
  f.owner->StartCoroutine(StopsItself(f.owner, &f.log));
  f.tw.Frames(3);
  EXPECT_EQ(f.log, (std::vector<std::string>{"a", "b"}));
}

// The Ref is held by value in the coroutine's frame and tested only after the wait, so it tells
// whether the object still exists at that moment.
Routine HoldsRef(Ref<SceneObject> target, std::vector<std::string>* log) {
  co_await WaitForSeconds(0.1f);
  log->push_back(target ? "alive" : "gone");
}

TEST(Routines, RefsHeldAcrossAWaitSeeDestruction) {
  Fixture f;
  auto& target = f.tw.scene().CreateObject("t");
  f.owner->StartCoroutine(HoldsRef(&target, &f.log));
  // The object goes at the end of a frame while the routine is still waiting, so the Ref must have
  // turned empty by the time it is read.
  Destroy(target);
  f.tw.Seconds(0.2);
  EXPECT_EQ(f.log, (std::vector<std::string>{"gone"}));
}

TEST(Routines, InvokeCallsAfterScaledDelay) {
  Fixture f;
  int calls = 0;
  f.owner->Invoke([&calls] { ++calls; }, 0.5f);
  f.tw.Seconds(0.45);
  EXPECT_EQ(calls, 0);
  // Brings the total to 0.55 s, past the delay of 0.5 s; the 0.45 s before it was too short.
  f.tw.Seconds(0.1);
  EXPECT_EQ(calls, 1);
}

TEST(Routines, ManyRoutinesAllResume) {
  Fixture f;
  std::vector<std::string> log;
  // The waits run from 0 to 0.09 s, a hundred routines for each length, so large groups come due
  // in the same frame.
  for (int i = 0; i < 1000; ++i) f.owner->StartCoroutine(Steps(&log, 0.01f * static_cast<float>(i % 10)));
  f.tw.Seconds(0.5);
  // Each of the 1000 routines logs "begin" and "after" once, so a lost or doubled resumption would
  // change the total.
  EXPECT_EQ(log.size(), 2000u);
  EXPECT_EQ(f.tw.world().routines().runningCount(), 0u);
}

}  // namespace
