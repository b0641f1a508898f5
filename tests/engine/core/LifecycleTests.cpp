/*
 * Pins down when a component's hooks run: on building a scene, on activation and enabling, and
 * within a frame. Most tests attach recorders that write "id.Hook" lines into one shared log, run
 * frames of the test world and compare the lines in order. AddRecorder connects the log only after
 * AddComponent has returned, so an Awake or OnEnable that ran inside that call leaves no line.
 * Many tests therefore clear the log after the setup and look only at what follows.
 */
#include "Recorder.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

using namespace engine;
using testing_support::HookLog;
using testing_support::AddRecorder;
using testing_support::Recorder;
using testing_support::TestWorld;

namespace {

// Awake runs before the designer data set after AddComponent only when built outside a build scope;
// inside a scene build it waits until the whole scene exists.
TEST(Lifecycle, SceneBuildWakesAfterTheWholeTreeExists) {
  // Declared before the world, so it is destroyed after it, and a recorder that gets a hook during
  // the world's teardown still has a log to write to.
  HookLog log;
  TestWorld tw;
  tw.LoadScene([&](Scene& s) {
    auto& a = s.CreateObject("a");
    auto& r = a.AddComponent<Recorder>();
    EXPECT_TRUE(log.lines.empty()) << "no hook may run while the scene is being built";
    r.log = &log;
    r.id = std::string("a");  // a move: GCC 12 -O3 misreads assign(const char*) as an overlapping copy
    r.recordFrames = false;
    auto& b = s.CreateObject("b", &a.transform());
    AddRecorder(b, log, "b", false);
  });
  // The log was connected only after AddComponent, so the Awake lines prove that Awake waited for
  // the end of the build. The parent gets both of its hooks before the child gets its first.
  EXPECT_EQ(log.lines, (std::vector<std::string>{"a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable"}));
  tw.Frame();
  // Four lines from the wake and one Start each make six, as recordFrames is false for both.
  EXPECT_EQ(log.lines.size(), 6u);
  EXPECT_EQ(log.lines[4], "a.Start");
  EXPECT_EQ(log.lines[5], "b.Start");
}

TEST(Lifecycle, FrameOrderIsStartFixedUpdateLateInCreationOrder) {
  HookLog log;
  TestWorld tw;
  tw.EmptyScene();
  Time::SetFixedDeltaTime(0.02f);
  auto& o = tw.scene().CreateObject("o");
  AddRecorder(o, log, "x");
  AddRecorder(o, log, "y");
  log.lines.clear();
  // The frame is exactly one fixed step long, so each FixedUpdate appears once.
  tw.Frame(0.02);
  EXPECT_EQ(log.lines, (std::vector<std::string>{"x.Start", "y.Start", "x.FixedUpdate", "y.FixedUpdate", "x.Update",
                                                 "y.Update", "x.LateUpdate", "y.LateUpdate"}));
}

TEST(Lifecycle, FixedStepsFollowScaledTime) {
  struct Case {
    float timeScale;
    float fixedDelta;
    int framesPerSecond;
    int expectedStepsPerRealSecond;
  };
  // Steps per real second are the time scale divided by the fixed delta: 1 / 0.02 and 3 / 0.06
  // both give 50, 2 / 0.02 gives 100. At scale 0 no scaled time passes, so no step runs even with
  // a delta of 0.
  for (const Case& c : {Case{1, 0.02f, 30, 50}, Case{3, 0.06f, 30, 50}, Case{0, 0.f, 30, 0}, Case{2, 0.02f, 60, 100}}) {
    TestWorld tw;
    tw.EmptyScene();
    struct Counter : Component {
      int steps = 0;
      void FixedUpdate() override { ++steps; }
    };
    auto& counter = tw.scene().CreateObject("c").AddComponent<Counter>();
    Time::SetTimeScale(c.timeScale);
    Time::SetFixedDeltaTime(c.fixedDelta);
    // As many frames as fit in a second, each that fraction long, add up to one real second.
    tw.Frames(c.framesPerSecond, 1.0 / c.framesPerSecond);
    // One step of tolerance, as rounding in the summed frame times can move the last step across
    // the end of the second.
    EXPECT_NEAR(counter.steps, c.expectedStepsPerRealSecond, 1) << "time scale " << c.timeScale;
  }
}

TEST(Lifecycle, DeltaTimeIsCappedAndScaled) {
  TestWorld tw;
  tw.EmptyScene();
  Time::SetTimeScale(2);
  tw.Frame(0.5);
  // The frame of 0.5 s is cut to 0.1 s first and scaled by 2 afterwards, which gives 0.2 s.
  EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 0.1f);
  EXPECT_FLOAT_EQ(Time::deltaTime(), 0.2f);
  // The real time since startup is not cut: it moves on by the full 0.5 s, while time() gains only
  // the capped and scaled 0.2 s.
  EXPECT_NEAR(Time::realtimeSinceStartup(), 0.5f, 1e-6);
  EXPECT_NEAR(Time::time(), 0.2f, 1e-6);
}

TEST(Lifecycle, ActiveStatePropagatesToTheSubtreeAtOnce) {
  HookLog log;
  TestWorld tw;
  tw.EmptyScene();
  auto& parent = tw.scene().CreateObject("p");
  auto& child = tw.scene().CreateObject("c", &parent.transform());
  AddRecorder(parent, log, "p", false);
  AddRecorder(child, log, "c", false);
  // Lets both Starts pass, so the lines after the clear come from the activation changes alone.
  tw.Frame();
  log.lines.clear();

  parent.SetActive(false);
  EXPECT_EQ(log.lines, (std::vector<std::string>{"p.OnDisable", "c.OnDisable"}));
  EXPECT_FALSE(child.activeInHierarchy());
  // The child's own flag stays set; only its effective state follows the parent.
  EXPECT_TRUE(child.activeSelf());

  log.lines.clear();
  child.SetActive(false);  // no change of effective state
  parent.SetActive(true);
  // The child's own flag was cleared while the parent was off, so the parent's return does not
  // bring it back and it gets no OnEnable.
  EXPECT_EQ(log.lines, (std::vector<std::string>{"p.OnEnable"}));
  child.SetActive(true);
  EXPECT_EQ(log.lines.back(), "c.OnEnable");
}

TEST(Lifecycle, InactiveObjectWakesOnFirstActivationAndStartsNextFrame) {
  HookLog log;
  TestWorld tw;
  tw.EmptyScene();
  auto& o = tw.scene().CreateObject("o");
  // Switched off before the recorder is added, so Awake has not run by the time the log is
  // connected, and its line shows up later.
  o.SetActive(false);
  AddRecorder(o, log, "o");
  tw.Frames(2);
  EXPECT_TRUE(log.lines.empty());
  o.SetActive(true);
  EXPECT_EQ(log.lines, (std::vector<std::string>{"o.Awake", "o.OnEnable"}));
  tw.Frame();
  // Index 2 follows the Awake and OnEnable lines of the activation; the Start waited for the
  // frame.
  EXPECT_EQ(log.lines[2], "o.Start");
  EXPECT_EQ(log.Count("o.Start"), 1u);
}

TEST(Lifecycle, EnabledFlagCallsHooksOnlyOnChange) {
  HookLog log;
  TestWorld tw;
  tw.EmptyScene();
  auto& o = tw.scene().CreateObject("o");
  auto& r = AddRecorder(o, log, "r");
  tw.Frame();
  log.lines.clear();
  r.SetEnabled(false);
  // The second call changes nothing, so only one OnDisable is expected.
  r.SetEnabled(false);
  tw.Frame();
  EXPECT_EQ(log.lines, (std::vector<std::string>{"r.OnDisable"}));
  r.SetEnabled(true);
  EXPECT_EQ(log.lines.back(), "r.OnEnable");
  EXPECT_EQ(log.Count("r.Start"), 0u) << "Start runs once in a component's life";
}

TEST(Lifecycle, DisabledComponentStillAwakesButNeverStarts) {
  HookLog log;
  TestWorld tw;
  tw.LoadScene([&](Scene& s) {
    auto& r = AddRecorder(s.CreateObject("o"), log, "r");
    // Still inside the scene build, so the flag is already off when the component wakes: it gets
    // Awake but no OnEnable.
    r.SetEnabled(false);
  });
  tw.Frames(2);
  EXPECT_EQ(log.lines, (std::vector<std::string>{"r.Awake"}));
}

TEST(Lifecycle, ComponentAddedDuringUpdateWaitsForTheNextFrame) {
  HookLog log;
  TestWorld tw;
  tw.EmptyScene();
  struct Spawner : Component {
    HookLog* log = nullptr;
    // Limits the spawner to one recorder; without it each later frame would add another and the
    // counts below would not hold.
    bool done = false;
    void Update() override {
      if (done) return;
      done = true;
      auto& r = gameObject().AddComponent<Recorder>();
      // Set after AddComponent, so the recorder's Awake goes unlogged and its first line is the
      // Start of the next frame.
      r.log = log;
      r.id = "new";
    }
  };
  auto& s = tw.scene().CreateObject("s").AddComponent<Spawner>();
  s.log = &log;
  tw.Frame();  // Start of the spawner and the spawn, during its Update
  EXPECT_TRUE(log.lines.empty()) << "no Update in the frame it was added";
  tw.Frame();
  ASSERT_FALSE(log.lines.empty());
  EXPECT_EQ(log.lines.front(), "new.Start");
  EXPECT_EQ(log.Count("new.Update"), 1u);
  EXPECT_EQ(log.lines.back(), "new.LateUpdate");
}

// Components without a Start and without frequent hooks skip the start queue: one whose Start comes from a
// class between it and Component, or is its own but not public, must still start once, on the next frame.
TEST(Lifecycle, StartFromABaseClassOrAHiddenOverrideStillRuns) {
  struct Starting : Component {
    int starts = 0;
    void Start() override { ++starts; }
  };
  struct FromTheBase : Starting {};
  // Access is checked on the type a call goes through, so a virtual call by way of Component
  // reaches this private override, though code outside the class cannot name Hidden::Start.
  class Hidden : public Component {
   public:
    int starts = 0;

   private:
    void Start() override { ++starts; }
  };
  TestWorld tw;
  tw.EmptyScene();
  auto& o = tw.scene().CreateObject("o");
  auto& fromTheBase = o.AddComponent<FromTheBase>();
  auto& hidden = o.AddComponent<Hidden>();
  // Adding the components runs no Start; it comes with the first frame.
  EXPECT_EQ(fromTheBase.starts + hidden.starts, 0);
  tw.Frames(3);
  EXPECT_EQ(fromTheBase.starts, 1);
  EXPECT_EQ(hidden.starts, 1);
}

TEST(Lifecycle, ApplicationPauseReachesLiveComponents) {
  TestWorld tw;
  tw.EmptyScene();
  struct Pausable : Component {
    std::vector<bool> calls;
    void OnApplicationPause(bool paused) override { calls.push_back(paused); }
  };
  auto& a = tw.scene().CreateObject("a").AddComponent<Pausable>();
  auto& b = tw.scene().CreateObject("b").AddComponent<Pausable>();
  // An inactive object's component must not hear of the pause, nor of its end.
  b.gameObject().SetActive(false);
  tw.world().ApplicationPause(true);
  tw.world().ApplicationPause(false);
  // No frame ran in between, so the calls come straight from ApplicationPause, in the order they
  // were made.
  EXPECT_EQ(a.calls, (std::vector<bool>{true, false}));
  EXPECT_TRUE(b.calls.empty());
}

}  // namespace
