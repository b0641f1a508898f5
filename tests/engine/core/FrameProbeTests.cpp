// What the frame loop tells a watcher, and the scene's counts of objects made and destroyed, which the
// measuring mode names a frame by.
#include "support/TestWorld.h"

#include "engine/core/FrameProbe.h"

#include <gtest/gtest.h>

#include <vector>

using namespace engine;
using testing_support::TestWorld;

namespace {

struct PhaseLog : FrameProbe {
  // Grows by one entry per call, so both the order and the number of phases can be compared.
  std::vector<FramePhase> phases;
  void PhaseEnded(FramePhase phase) override { phases.push_back(phase); }
};

TEST(FrameProbe, HearsEveryPhaseInFrameOrderWithOnePairPerPhysicsStep) {
  using P = FramePhase;
  struct Case {
    double frameSeconds;
    std::vector<FramePhase> expected;
  };
  // These phases come once per frame, however many fixed steps ran before them.
  const std::vector<FramePhase> tail{P::Updates, P::Routines, P::Tweens, P::LateUpdates, P::EndOfFrame, P::SceneLoad,
                                     P::FrameEnd};
  // Takes the head by value, so the tail is appended to a copy of its own for each case.
  auto with = [&](std::vector<FramePhase> head) {
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
  };
  // With a step of 0.02 s, a frame of 0.01 s is too short for any step, 0.02 s gives one pair and
  // 0.04 s gives two.
  for (const Case& c : {Case{0.01, with({P::Input, P::Starts})},
                        Case{0.02, with({P::Input, P::Starts, P::FixedUpdates, P::PhysicsStep})},
                        Case{0.04, with({P::Input, P::Starts, P::FixedUpdates, P::PhysicsStep, P::FixedUpdates,
                                         P::PhysicsStep})}}) {
    TestWorld tw;
    tw.EmptyScene();
    Time::SetFixedDeltaTime(0.02f);
    PhaseLog log;
    tw.world().frameProbe = &log;
    tw.Frame(c.frameSeconds);
    // The world holds a bare pointer to a local that is destroyed before the world, so it is taken
    // back here.
    tw.world().frameProbe = nullptr;
    EXPECT_EQ(log.phases, c.expected) << c.frameSeconds << " s";
    tw.Frame(c.frameSeconds);
    EXPECT_EQ(log.phases.size(), c.expected.size()) << "nothing is told once the watcher is gone";
  }
}

TEST(FrameProbe, SceneCountsObjectsMadeAndDestroyedOneByOne) {
  TestWorld tw;
  Scene& s = tw.EmptyScene();
  // Creations are compared as a difference, so whatever the scene had counted before does not
  // matter.
  const uint64_t made = s.objectsCreated();
  SceneObject& root = s.CreateObject("root");
  SceneObject& child = s.CreateObject("child", &root.transform());
  s.CreateObject("grandchild", &child.transform());
  s.CreateObject("other");
  EXPECT_EQ(s.objectsCreated() - made, 4u);
  Destroy(root);
  EXPECT_EQ(s.objectsDestroyed(), 0u) << "a destroy waits for the end of the frame";
  // Root, child and grandchild go at the end of this frame, while "other" has no parent among them
  // and stays: 3 of the 4.
  tw.Frame();
  EXPECT_EQ(s.objectsDestroyed(), 3u) << "the whole subtree, object by object";
}

}  // namespace
