/*
 * Checks the Transform helpers against real scene objects, building a fresh TestWorld for each
 * table row so that no state carries over. The clearing tests compare two views of the same
 * children: the parent's child list, which shrinks during the call, and the Ref handles, which
 * turn false only when the objects are destroyed. The axis tests place an object under a moved
 * parent, call one setter, and read back the whole vector to see that the other two components
 * held.
 */
#include "game/helpers/TransformExtensions.h"

#include "support/TestWorld.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>
#include <fmt/format.h>

using namespace engine;
using Korvel::Helpers::TransformExtensions;
using testing_support::TestWorld;

namespace {

// Counts into an integer owned by the test, because the component itself may be destroyed before
// the count is read. The pointer starts null and OnEnable dereferences it, so it has to be
// assigned before the object first becomes active.
struct EnableCounter : Component {
  int* enables = nullptr;
  void OnEnable() override { ++*enables; }
};

// Names are read in sibling order, so comparing the result checks both which children stayed and
// that their order is unchanged.
std::vector<std::string> ChildNames(const Transform& t) {
  std::vector<std::string> names;
  for (size_t i = 0; i < t.childCount(); ++i) names.push_back(t.GetChild(i).gameObject().name());
  return names;
}

TEST(TransformExtensions, ClearChildrenKeepsTheLastOrFirstChildren) {
  struct Case {
    int remaining;
    bool fromTop;
    bool immediate;
    std::vector<std::string> kept;
  };
  // With five children and 2 remaining, clearing from the top removes c0, c1 and c2 and keeps c3
  // and c4, while clearing from the bottom keeps c0 and c1. A count of 5 or 9 is not below the
  // number of children, so nothing is removed.
  const Case cases[] = {
      {2, true, false, {"c3", "c4"}},
      {2, true, true, {"c3", "c4"}},
      {2, false, false, {"c0", "c1"}},
      {0, true, true, {}},
      {5, true, false, {"c0", "c1", "c2", "c3", "c4"}},
      {9, false, true, {"c0", "c1", "c2", "c3", "c4"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.remaining << (c.fromTop ? " from top" : " from bottom")
                                    << (c.immediate ? " immediate" : " deferred"));
    TestWorld tw;
    tw.EmptyScene();
    auto& holder = tw.scene().CreateObject("holder");
    std::vector<Ref<SceneObject>> children;
    for (int i = 0; i < 5; ++i)
      children.emplace_back(&tw.scene().CreateObject(fmt::format("c{}", i), &holder.transform()));

    TransformExtensions::ClearChildren(holder.transform(), c.remaining, c.fromTop, c.immediate);
    EXPECT_EQ(ChildNames(holder.transform()), c.kept) << "the count drops at once";

    size_t aliveNow = 0;
    for (const auto& child : children) aliveNow += child ? 1 : 0;
    // A deferred clear leaves all five objects alive here although the child list is already
    // short; an immediate one has destroyed them by now.
    EXPECT_EQ(aliveNow, c.immediate ? c.kept.size() : 5u);
    tw.Frame();
    size_t aliveAfterFrame = 0;
    for (const auto& child : children) aliveAfterFrame += child ? 1 : 0;
    EXPECT_EQ(aliveAfterFrame, c.kept.size()) << "the cleared children are gone by the end of the frame";
  }
}

TEST(TransformExtensions, ClearingUnderAnInactiveParentWakesNoChild) {
  TestWorld tw;
  tw.EmptyScene();
  int enables = 0;
  auto& holder = tw.scene().CreateObject("holder");
  // The holder is switched off before the children exist, so adding the component cannot enable it
  // before its counter pointer is set.
  holder.SetActive(false);
  for (int i = 0; i < 3; ++i) {
    auto& child = tw.scene().CreateObject("c", &holder.transform());
    child.AddComponent<EnableCounter>().enables = &enables;
  }
  TransformExtensions::ClearChildren(holder.transform(), 0, true, false);
  EXPECT_EQ(holder.transform().childCount(), 0u);
  // The deferred children outlive the call, so this frame gives any child woken by the clearing
  // the chance to show up in the count.
  tw.Frame();
  EXPECT_EQ(enables, 0);
}

TEST(TransformExtensions, AxisSettersChangeOneComponentOnly) {
  struct Case {
    const char* name;
    std::function<void(Transform&, float)> set;
    std::function<Vector3(const Transform&)> read;
    Vector3 expected;
  };
  const Vector3 start(1, 2, 3);
  const Case cases[] = {
      {"SetPosX", TransformExtensions::SetPosX, [](const Transform& t) { return t.position(); }, {9, 2, 3}},
      {"SetPosY", TransformExtensions::SetPosY, [](const Transform& t) { return t.position(); }, {1, 9, 3}},
      {"SetPosZ", TransformExtensions::SetPosZ, [](const Transform& t) { return t.position(); }, {1, 2, 9}},
      {"SetLocalPosX", TransformExtensions::SetLocalPosX, [](const Transform& t) { return t.localPosition(); }, {9, 2, 3}},
      {"SetLocalPosY", TransformExtensions::SetLocalPosY, [](const Transform& t) { return t.localPosition(); }, {1, 9, 3}},
      {"SetLocalPosZ", TransformExtensions::SetLocalPosZ, [](const Transform& t) { return t.localPosition(); }, {1, 2, 9}},
      {"SetScaleX", TransformExtensions::SetScaleX, [](const Transform& t) { return t.localScale(); }, {9, 2, 3}},
      {"SetScaleY", TransformExtensions::SetScaleY, [](const Transform& t) { return t.localScale(); }, {1, 9, 3}},
      {"SetScaleZ", TransformExtensions::SetScaleZ, [](const Transform& t) { return t.localScale(); }, {1, 2, 9}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestWorld tw;
    tw.EmptyScene();
    // A moved, turned parent tells world values from local ones.
    auto& parent = tw.scene().CreateObject("parent");
    parent.transform().SetPosition({10, -4, 7});
    parent.transform().SetEulerAngles({0, 90, 0});
    auto& o = tw.scene().CreateObject("o", &parent.transform());
    o.transform().SetLocalScale(start);
    // Finding the prefix at index 0 selects the local setters. The start value must be written in
    // the same space that the case reads, or the two untouched components would not be 2 and 3.
    // The scale cases take the other branch, which does not matter because they read only the
    // scale.
    if (std::string(c.name).rfind("SetLocal", 0) == 0)
      o.transform().SetLocalPosition(start);
    else
      o.transform().SetPosition(start);
    c.set(o.transform(), 9);
    const Vector3 got = c.read(o.transform());
    // World positions pass through the parent's 90 degree turn and back, so rounding rules out an
    // exact comparison.
    EXPECT_NEAR(got.x, c.expected.x, 1e-4f);
    EXPECT_NEAR(got.y, c.expected.y, 1e-4f);
    EXPECT_NEAR(got.z, c.expected.z, 1e-4f);
  }
}

}  // namespace
