// A tree built apart (a prefab made without a parent and put in place at the end of its build) is laid out
// once, where it stands when it wakes, or by the layout group it was put under: every part ends where the
// same tree built outside any build, setter by setter, puts it.
#include "UiBuilders.h"

#include <gtest/gtest.h>

#include <vector>

using namespace engine;
using testing_support::TestWorld;
using ui_testing::CanvasOnScreen;
using ui_testing::MakeRect;

namespace {

// A box with a corner mark (top right) and a bar along its bottom holding a label: three levels of parts.
SceneObject& BuildBox(Scene& s, Transform* parent, bool startInactive) {
  SceneObject& root = s.CreateObject("box", parent);
  RectTransform::Ensure(root).SetSizeDelta({200, 100});
  SceneObject& mark = s.CreateObject("mark", &root.transform());
  RectTransform::Ensure(mark).SetLayout({1, 1}, {1, 1}, {1, 1}, {-5, -5}, {20, 10});
  SceneObject& bar = s.CreateObject("bar", &root.transform());
  RectTransform::Ensure(bar).SetLayout({0, 0}, {1, 0}, {0.5f, 0}, {0, 4}, {-20, 30});
  SceneObject& label = s.CreateObject("label", &bar.transform());
  RectTransform::Ensure(label).SetLayout({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  if (startInactive) root.SetActive(false);
  return root;
}

// Built apart, then put under `parent`, as the card view prefab does.
SceneObject& BuildApart(Scene& s, Transform* parent, bool startInactive) {
  SceneObject& root = BuildBox(s, nullptr, startInactive);
  if (parent) root.transform().SetParent(parent, false);
  return root;
}

std::vector<Vector3> WorldPositions(const SceneObject& root) {
  std::vector<Vector3> out{root.transform().position()};
  for (const Transform* t = &root.transform(); t->childCount() > 0; t = &t->GetChild(t->childCount() - 1))
    for (size_t i = 0; i < t->childCount(); ++i) out.push_back(t->GetChild(i).position());
  return out;
}

void ExpectSamePositions(const std::vector<Vector3>& got, const std::vector<Vector3>& want, const char* when) {
  ASSERT_EQ(got.size(), want.size()) << when;
  for (size_t i = 0; i < got.size(); ++i) {
    EXPECT_NEAR(got[i].x, want[i].x, 1e-3f) << when << ", object " << i;
    EXPECT_NEAR(got[i].y, want[i].y, 1e-3f) << when << ", object " << i;
  }
}

class DetachedBuildLayout : public ::testing::Test {
 protected:
  void SetUp() override {
    canvas = &CanvasOnScreen(tw, 1000, 500);
    slot = &MakeRect(tw.scene(), "slot", canvas->transform(), {100, 50, 400, 200});
    // The same box built outside any build, laid out setter by setter, apart and then put under the slot:
    // where every part belongs. (Put there keeping its local position, the box stays at the slot's corner.)
    SceneObject& reference = BuildApart(tw.scene(), &slot->transform(), false);
    want = WorldPositions(reference);
    Destroy(reference);
    // And built in place: where a layout group centring it in the slot puts it.
    SceneObject& centred = BuildBox(tw.scene(), &slot->transform(), false);
    wantCentred = WorldPositions(centred);
    Destroy(centred);
    tw.Frame();
  }
  TestWorld tw;
  Canvas* canvas = nullptr;
  RectTransform* slot = nullptr;
  std::vector<Vector3> want, wantCentred;
};

TEST_F(DetachedBuildLayout, PutUnderAPlainParentItIsInPlaceWhenInstantiateReturns) {
  Prefab prefab("box", [](Scene& s, Transform* parent) -> SceneObject& { return BuildApart(s, parent, false); });
  SceneObject& made = Instantiate(prefab, &slot->transform());
  ExpectSamePositions(WorldPositions(made), want, "after Instantiate");
  tw.Frame();
  ExpectSamePositions(WorldPositions(made), want, "a frame later");
}

TEST_F(DetachedBuildLayout, LeftApartItIsLaidOutInItsOwnRectangle) {
  Prefab prefab("box", [](Scene& s, Transform*) -> SceneObject& { return BuildApart(s, nullptr, false); });
  SceneObject& made = Instantiate(prefab, nullptr);
  const Transform& mark = made.transform().GetChild(0);
  // The box is free-standing: its rectangle is 200 x 100 around its pivot, the mark 5 units in from the corner.
  EXPECT_NEAR(mark.localPosition().x, 95, 1e-3f);
  EXPECT_NEAR(mark.localPosition().y, 45, 1e-3f);
  const Transform& bar = made.transform().GetChild(1);
  EXPECT_NEAR(bar.localPosition().y, -46, 1e-3f);
  EXPECT_NEAR(bar.GetChild(0).localPosition().y, 15, 1e-3f) << "the label in the middle of the bar";
}

TEST_F(DetachedBuildLayout, BuiltInactiveItIsInPlaceOnceActivated) {
  Prefab prefab("box", [](Scene& s, Transform* parent) -> SceneObject& { return BuildApart(s, parent, true); });
  SceneObject& made = Instantiate(prefab, &slot->transform());
  made.SetActive(true);
  ExpectSamePositions(WorldPositions(made), want, "when activated");
}

// Under a layout group the tree waits for the group's one layout; without one it is in place by the next
// frame all the same.
TEST_F(DetachedBuildLayout, UnderALayoutGroupTheGroupsLayoutOrTheNextFramePlacesIt) {
  slot->drivesChildren = true;
  Prefab prefab("box", [](Scene& s, Transform* parent) -> SceneObject& { return BuildApart(s, parent, false); });
  SceneObject& placed = Instantiate(prefab, &slot->transform());
  RectTransform::Ensure(placed).SetLayout({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100});
  ExpectSamePositions(WorldPositions(placed), wantCentred, "after the group's layout");

  SceneObject& waiting = Instantiate(prefab, &slot->transform());
  tw.Frame();
  ExpectSamePositions(WorldPositions(waiting), want, "a frame later, with no group at work");
}

}  // namespace
