#include "support/TestWorld.h"

#include <gtest/gtest.h>

using namespace engine;
using testing_support::TestWorld;

namespace {

void ExpectNear(const Vector3& a, const Vector3& b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

TEST(Transform, AxesAreLeftHandedAndEulerAppliesZThenXThenY) {
  ExpectNear(Euler(0, 90, 0) * Vector3(0, 0, 1), {1, 0, 0});   // yaw right turns forward to +x
  ExpectNear(Euler(90, 0, 0) * Vector3(0, 0, 1), {0, -1, 0});  // pitch down
  ExpectNear(Euler(0, 0, 90) * Vector3(1, 0, 0), {0, 1, 0});   // roll
  const Quaternion zxy = Euler(30, 40, 50);
  const Quaternion manual = AngleAxis(40, {0, 1, 0}) * AngleAxis(30, {1, 0, 0}) * AngleAxis(50, {0, 0, 1});
  ExpectNear(zxy * Vector3(1, 2, 3), manual * Vector3(1, 2, 3));
  for (const Vector3 e : {Vector3(10, 20, 30), Vector3(350, 5, 180), Vector3(0, 270, 45)})
    ExpectNear(Euler(ToEuler(Euler(e))) * Vector3(1, 2, 3), Euler(e) * Vector3(1, 2, 3));
}

TEST(Transform, WorldPoseComposesThroughParents) {
  TestWorld tw;
  tw.EmptyScene();
  auto& parent = tw.scene().CreateObject("p");
  auto& child = tw.scene().CreateObject("c", &parent.transform());
  parent.transform().SetLocalPosition({10, 0, 0});
  parent.transform().SetLocalRotation(Euler(0, 90, 0));
  parent.transform().SetLocalScale({2, 2, 2});
  child.transform().SetLocalPosition({0, 0, 1});
  ExpectNear(child.transform().position(), {12, 0, 0});
  ExpectNear(child.transform().forward(), {1, 0, 0});
  child.transform().SetPosition({10, 5, 0});
  ExpectNear(child.transform().localPosition(), {0, 2.5f, 0});
  parent.transform().SetLocalPosition({0, 0, 0});  // a parent move reaches the cached child pose
  ExpectNear(child.transform().position(), {0, 5, 0});
}

TEST(Transform, SetParentKeepsTheWorldPoseUnlessAskedNotTo) {
  TestWorld tw;
  tw.EmptyScene();
  auto& a = tw.scene().CreateObject("a");
  auto& b = tw.scene().CreateObject("b");
  a.transform().SetPosition({1, 2, 3});
  b.transform().SetPosition({5, 0, 0});
  b.transform().SetRotation(Euler(0, 90, 0));
  a.transform().SetParent(&b.transform());
  ExpectNear(a.transform().position(), {1, 2, 3});
  EXPECT_EQ(b.transform().childCount(), 1u);
  auto& c = tw.scene().CreateObject("c");
  c.transform().SetLocalPosition({1, 0, 0});
  c.transform().SetParent(&b.transform(), false);
  ExpectNear(c.transform().localPosition(), {1, 0, 0});
  ExpectNear(c.transform().position(), {5, 0, -1});
  EXPECT_EQ(c.transform().GetSiblingIndex(), 1u);
  c.transform().SetSiblingIndex(0);
  EXPECT_EQ(&b.transform().GetChild(0), &c.transform());
}

TEST(Transform, LookAtPointsForward) {
  TestWorld tw;
  tw.EmptyScene();
  auto& o = tw.scene().CreateObject("o");
  o.transform().SetPosition({1, 1, 1});
  o.transform().LookAt({1, 1, 5});
  ExpectNear(o.transform().forward(), {0, 0, 1});
  o.transform().LookAt({4, 1, 1});
  ExpectNear(o.transform().forward(), {1, 0, 0});
  ExpectNear(o.transform().up(), {0, 1, 0});
}

TEST(Transform, ParentingUnderInactiveObjectDeactivates) {
  TestWorld tw;
  tw.EmptyScene();
  auto& off = tw.scene().CreateObject("off");
  off.SetActive(false);
  auto& o = tw.scene().CreateObject("o");
  o.transform().SetParent(&off.transform());
  EXPECT_FALSE(o.activeInHierarchy());
  o.transform().SetParent(nullptr);
  EXPECT_TRUE(o.activeInHierarchy());
}

}  // namespace
