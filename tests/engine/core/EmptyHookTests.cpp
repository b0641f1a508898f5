// The frame loops skip a hook once its empty base version has run; a hook a class (or one of its bases
// below Component) overrides must keep coming every frame or step.
#include "support/TestWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

using namespace engine;
using testing_support::TestWorld;
using Hook = Component::Hook;

namespace {

struct Counts {
  int update = 0;
  int fixedUpdate = 0;
  int lateUpdate = 0;
};

class Counting : public Component {
 public:
  Counts* counts = nullptr;
};

class UpdateOnly : public Counting {
 public:
  void Update() override { ++counts->update; }
};
class FixedOnly : public Counting {
 public:
  void FixedUpdate() override { ++counts->fixedUpdate; }
};
class LateOnly : public Counting {
 public:
  void LateUpdate() override { ++counts->lateUpdate; }
};
class AllThree : public Counting {
 public:
  void Update() override { ++counts->update; }
  void FixedUpdate() override { ++counts->fixedUpdate; }
  void LateUpdate() override { ++counts->lateUpdate; }
};
class NoHooks : public Counting {};

// Two levels below Component: the middle class owns the step, the leaves add or extend.
class Stepping : public Counting {
 public:
  void FixedUpdate() override { ++counts->fixedUpdate; }
};
class SteppingThatAlsoUpdates : public Stepping {
 public:
  void Update() override { ++counts->update; }
};
class SteppingExtended : public Stepping {
 public:
  void FixedUpdate() override {
    Stepping::FixedUpdate();
    ++counts->lateUpdate;  // stands for the leaf's own part of the step
  }
};
class SteppingUnchanged : public Stepping {};

struct HookCase {
  const char* name;
  std::function<Counting&(SceneObject&)> add;
  Counts perFrame;  // one fixed step per frame
  bool updateEmpty;
  bool fixedEmpty;
  bool lateEmpty;
};

void PrintTo(const HookCase& c, std::ostream* os) { *os << c.name; }

template <class T>
std::function<Counting&(SceneObject&)> Add() {
  return [](SceneObject& o) -> Counting& { return o.AddComponent<T>(); };
}

class OverriddenHooks : public ::testing::TestWithParam<HookCase> {};

TEST_P(OverriddenHooks, KeepComingWhileTheEmptyOnesAreNoted) {
  const HookCase& c = GetParam();
  TestWorld tw;
  tw.EmptyScene();
  Time::SetFixedDeltaTime(0.02f);
  Counts counts;
  auto& o = tw.scene().CreateObject("o");
  Counting& component = c.add(o);
  component.counts = &counts;
  // A component of another kind beside it, noted or not, changes nothing for it.
  auto& neighbour = o.AddComponent<NoHooks>();
  Counts neighbourCounts;
  neighbour.counts = &neighbourCounts;

  const int frames = 6;
  for (int f = 1; f <= frames; ++f) {
    tw.Frame(0.02);
    EXPECT_EQ(counts.update, c.perFrame.update * f) << "frame " << f;
    EXPECT_EQ(counts.fixedUpdate, c.perFrame.fixedUpdate * f) << "frame " << f;
    EXPECT_EQ(counts.lateUpdate, c.perFrame.lateUpdate * f) << "frame " << f;
    EXPECT_EQ(component.KnownEmpty(Hook::Update), c.updateEmpty) << "frame " << f;
    EXPECT_EQ(component.KnownEmpty(Hook::FixedUpdate), c.fixedEmpty) << "frame " << f;
    EXPECT_EQ(component.KnownEmpty(Hook::LateUpdate), c.lateEmpty) << "frame " << f;
  }
  EXPECT_TRUE(neighbour.KnownEmpty(Hook::Update) && neighbour.KnownEmpty(Hook::FixedUpdate) &&
              neighbour.KnownEmpty(Hook::LateUpdate));
}

INSTANTIATE_TEST_SUITE_P(
    Classes, OverriddenHooks,
    ::testing::Values(HookCase{"UpdateOnly", Add<UpdateOnly>(), {1, 0, 0}, false, true, true},
                      HookCase{"FixedUpdateOnly", Add<FixedOnly>(), {0, 1, 0}, true, false, true},
                      HookCase{"LateUpdateOnly", Add<LateOnly>(), {0, 0, 1}, true, true, false},
                      HookCase{"AllThree", Add<AllThree>(), {1, 1, 1}, false, false, false},
                      HookCase{"None", Add<NoHooks>(), {0, 0, 0}, true, true, true},
                      HookCase{"FixedUpdateFromTheMiddleClass", Add<SteppingUnchanged>(), {0, 1, 0}, true, false, true},
                      HookCase{"FixedUpdateFromTheMiddleAndUpdateFromTheLeaf", Add<SteppingThatAlsoUpdates>(),
                               {1, 1, 0}, false, false, true},
                      HookCase{"FixedUpdateExtendedByTheLeaf", Add<SteppingExtended>(), {0, 1, 1}, true, false, true}),
    [](const ::testing::TestParamInfo<HookCase>& p) { return std::string(p.param.name); });

// Frames with no fixed step, then with several: an overridden step hook gets every step of a long frame,
// beside a component whose empty one is skipped.
TEST(EmptyHooks, OverriddenFixedUpdateGetsEveryStepOfALongFrame) {
  TestWorld tw;
  tw.EmptyScene();
  Time::SetFixedDeltaTime(0.02f);
  Counts counts;
  auto& o = tw.scene().CreateObject("o");
  auto& updates = o.AddComponent<UpdateOnly>();
  updates.counts = &counts;
  auto& steps = o.AddComponent<FixedOnly>();
  steps.counts = &counts;
  tw.Frame(0.005);  // a quarter of a step: none runs
  EXPECT_EQ(counts.fixedUpdate, 0);
  EXPECT_EQ(counts.update, 1);
  tw.Frame(0.1);  // five steps at once (0.1 s is also the most one frame may take)
  EXPECT_EQ(counts.fixedUpdate, 5);
  EXPECT_EQ(counts.update, 2);
  EXPECT_TRUE(updates.KnownEmpty(Hook::FixedUpdate));
  EXPECT_FALSE(steps.KnownEmpty(Hook::FixedUpdate));
  tw.Frame(0.04);
  EXPECT_EQ(counts.fixedUpdate, 7);
}

// Logs its Updates by name; skips them on request, as an idle particle system does.
class Napping : public Component {
 public:
  std::vector<std::string>* log = nullptr;
  std::string id;
  void Update() override { log->push_back(id); }
  void Nap(bool value) { SkipUpdates(value); }
};

// A component that skips its Updates gets none and reads nothing meanwhile, and once it takes them again it has
// its old place in the order, also after the lists closed the gaps of many destroyed neighbours.
TEST(EmptyHooks, SkippedUpdatesKeepTheComponentsPlaceInTheOrder) {
  TestWorld tw;
  tw.EmptyScene();
  std::vector<std::string> log;
  auto add = [&](const std::string& id) -> Napping& {
    auto& n = tw.scene().CreateObject(id).AddComponent<Napping>();
    n.log = &log;
    n.id = id;
    return n;
  };
  add("a");
  Napping& b = add("b");
  std::vector<SceneObject*> doomed;
  for (int i = 0; i < 200; ++i) doomed.push_back(&add("gone").gameObject());
  Napping& c = add("c");
  tw.Frame(0.02);
  log.clear();

  b.Nap(true);
  c.Nap(true);
  for (SceneObject* o : doomed) Destroy(*o);
  tw.Frame(0.02);  // the gone ones still ran; their destroys at its end close the gaps
  tw.Frame(0.02);
  EXPECT_EQ(std::count(log.begin(), log.end(), "b") + std::count(log.begin(), log.end(), "c"), 0);
  log.clear();
  c.Nap(false);
  b.Nap(false);
  tw.Frame(0.02);
  EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "c"}));
}

}  // namespace
