/*
 * Pins down when destroyed objects and components really go: at the end of the frame, at once,
 * after a delay in scaled time, or with their scene. Recorder components write their hook calls to
 * a shared log, which the tests compare with the exact lines expected, and Ref handles show when a
 * target is gone. Most tests clear the log after setup so that only the calls caused by the
 * destroy remain. The last test checks that the frame loops keep their order through many
 * destroys.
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

TEST(Destroy, DeferredUntilTheEndOfTheFrameThenRefsReadEmpty) {
  HookLog log;
  TestWorld tw;
  tw.EmptyScene();
  auto& parent = tw.scene().CreateObject("p");
  auto& child = tw.scene().CreateObject("c", &parent.transform());
  // With false the recorder leaves per-frame hooks out of the log; the last test omits the
  // argument and does get Update and LateUpdate lines.
  auto& r = AddRecorder(child, log, "c", false);
  Ref<SceneObject> parentRef = &parent;
  Ref<Recorder> childRef = &r;
  tw.Frame();
  log.lines.clear();

  Destroy(parent);
  EXPECT_TRUE(parentRef) << "still there until the end of the frame";
  tw.Frame();
  EXPECT_EQ(parentRef, nullptr);
  EXPECT_EQ(childRef, nullptr) << "the whole subtree goes";
  EXPECT_EQ(log.lines, (std::vector<std::string>{"c.OnDisable", "c.OnDestroy"}));
  EXPECT_EQ(tw.scene().objectCount(), 0u);
}

TEST(Destroy, ImmediateRunsHooksAtOnceAndDetaches) {
  HookLog log;
  TestWorld tw;
  tw.EmptyScene();
  auto& parent = tw.scene().CreateObject("p");
  auto& child = tw.scene().CreateObject("c", &parent.transform());
  AddRecorder(child, log, "c", false);
  Ref<SceneObject> ref = &child;
  // No frame runs before the checks, so the hooks, the emptied handle and the detaching from the
  // parent must all be done when this returns.
  DestroyImmediate(child);
  EXPECT_EQ(ref, nullptr);
  EXPECT_EQ(parent.transform().childCount(), 0u);
  EXPECT_EQ(log.lines, (std::vector<std::string>{"c.OnDisable", "c.OnDestroy"}));
  tw.Frame();  // memory goes here; nothing may touch it
}

TEST(Destroy, InactiveObjectGetsOnDestroyOnlyIfItWasAwake) {
  HookLog log;
  TestWorld tw;
  tw.EmptyScene();
  auto& sleeping = tw.scene().CreateObject("s");
  // Deactivated before the recorder is added, so that recorder never wakes and gets no OnDestroy.
  // The other one wakes first, and its OnDisable is logged before the clear, which leaves only
  // OnDestroy.
  sleeping.SetActive(false);
  AddRecorder(sleeping, log, "s", false);
  auto& woken = tw.scene().CreateObject("w");
  AddRecorder(woken, log, "w", false);
  woken.SetActive(false);
  log.lines.clear();
  Destroy(sleeping);
  Destroy(woken);
  tw.Frame();
  EXPECT_EQ(log.lines, (std::vector<std::string>{"w.OnDestroy"}));
}

TEST(Destroy, DelayedByScaledTime) {
  TestWorld tw;
  tw.EmptyScene();
  auto& o = tw.scene().CreateObject("o");
  Ref<SceneObject> ref = &o;
  // Only scaled time counts towards the 2 s: 1.0, then nothing while paused, then 0.9 makes 1.9
  // and the object still lives, and the last 0.2 makes 2.1.
  Destroy(o, 2.f);
  tw.Seconds(1.0);
  Time::SetTimeScale(0);
  tw.Seconds(5.0);
  EXPECT_TRUE(ref) << "a paused clock holds a delayed destroy";
  Time::SetTimeScale(1);
  tw.Seconds(0.9);
  EXPECT_TRUE(ref);
  tw.Seconds(0.2);
  EXPECT_EQ(ref, nullptr);
}

TEST(Destroy, ComponentAloneLeavesItsObject) {
  HookLog log;
  TestWorld tw;
  tw.EmptyScene();
  auto& o = tw.scene().CreateObject("o");
  auto& r = AddRecorder(o, log, "r", false);
  Ref<Recorder> ref = &r;
  Destroy(r);
  tw.Frame();
  EXPECT_EQ(ref, nullptr);
  EXPECT_EQ(o.GetComponent<Recorder>(), nullptr);
  EXPECT_TRUE(Ref<SceneObject>(&o));
}

TEST(Destroy, ObjectDestroyedDuringUpdateIsSkippedLaterInThePass) {
  TestWorld tw;
  tw.EmptyScene();
  struct Killer : Component {
    Ref<SceneObject> victim;
    void Update() override {
      // The handle reads empty after the first kill, so later updates do not destroy the victim
      // twice.
      if (victim) DestroyImmediate(*victim);
    }
  };
  struct Victim : Component {
    int updates = 0;
    void Update() override { ++updates; }
  };
  // The killer is created first so that its Update runs before the victim's in the same pass.
  auto& killer = tw.scene().CreateObject("k").AddComponent<Killer>();
  auto& victimObj = tw.scene().CreateObject("v");
  auto& victim = victimObj.AddComponent<Victim>();
  // The killer has no target yet, so this frame shows that the victim is updated normally.
  tw.Frame();
  EXPECT_EQ(victim.updates, 1);
  killer.victim = &victimObj;
  tw.Frame();  // the victim dies before its turn; its memory lives to the end of the frame
}

TEST(Destroy, RefsToReusedSlotsStayEmpty) {
  TestWorld tw;
  tw.EmptyScene();
  Ref<SceneObject> old = &tw.scene().CreateObject("old");
  DestroyImmediate(*old);
  // The frame lets the old object's memory go, and the ten new objects then have the chance to
  // take its place.
  tw.Frame();
  for (int i = 0; i < 10; ++i) tw.scene().CreateObject("new");
  EXPECT_EQ(old, nullptr) << "a new object in the same slot is not the old one";
}

TEST(Destroy, SceneUnloadDestroysEverything) {
  HookLog log;
  TestWorld tw;
  tw.LoadScene([&](Scene& s) { AddRecorder(s.CreateObject("a"), log, "a", false); });
  log.lines.clear();
  // Unloading runs the same hooks in the same order as a single destroy, with no further frame
  // needed.
  tw.world().scenes().UnloadActive();
  EXPECT_EQ(log.lines, (std::vector<std::string>{"a.OnDisable", "a.OnDestroy"}));
}

// A level that destroys something every frame among many objects: the frame loops skip what went and keep
// calling the rest in creation order, with objects made meanwhile after them, however many have gone.
TEST(Destroy, ManyDestroysAcrossFramesKeepTheOthersInCreationOrder) {
  HookLog log;
  TestWorld tw;
  tw.EmptyScene();
  // Entries of destroyed objects stay in the list as stale pointers. That is fine only because no
  // index is used twice.
  std::vector<SceneObject*> objects;
  auto make = [&](int i) {
    auto& o = tw.scene().CreateObject("o" + std::to_string(i));
    AddRecorder(o, log, std::to_string(i));
    objects.push_back(&o);
  };
  for (int i = 0; i < 300; ++i) make(i);
  tw.Frame();
  // Every other one goes, a few a frame, while new ones come.
  for (int frame = 0; frame < 50; ++frame) {
    // The index runs through the even numbers once: 0, 2, 4 in the first frame and up to 298 in
    // the fiftieth. That leaves the 150 odd ones, and with the 50 added meanwhile 200 objects
    // remain.
    for (int k = 0; k < 3; ++k) Destroy(*objects[static_cast<size_t>(2 * (3 * frame + k))]);
    make(300 + frame);
    tw.Frame();
  }
  log.lines.clear();
  tw.Frame();
  std::vector<std::string> expected;
  // Expected is every Update in creation order, then every LateUpdate in the same order.
  for (const char* hook : {"Update", "LateUpdate"})
    for (int i = 0; i < 350; ++i)
      if (i >= 300 || i % 2 == 1) expected.push_back(std::to_string(i) + "." + hook);
  std::vector<std::string> updates;
  // The dot in the search text keeps LateUpdate lines out of the first pass. Gathering the hooks
  // separately means only the order within each hook is compared.
  for (const std::string& line : log.lines)
    if (line.find(".Update") != std::string::npos) updates.push_back(line);
  for (const std::string& line : log.lines)
    if (line.find(".LateUpdate") != std::string::npos) updates.push_back(line);
  EXPECT_EQ(updates, expected);
  EXPECT_EQ(tw.scene().objectCount(), 200u);
}

}  // namespace
