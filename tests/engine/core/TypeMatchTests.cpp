// Look-ups by type answer as dynamic_cast would, for base classes, final classes and interfaces beside
// Component, whatever order the classes are first met in (each look-up remembers its answers per class).
#include "support/TestWorld.h"

#include <gtest/gtest.h>

#include <vector>

using namespace engine;
using testing_support::TestWorld;

namespace {

struct Speaks {
  virtual ~Speaks() = default;
  virtual int Word() const = 0;
};
struct Base : Component {};
struct Middle : Base {};
struct Leaf final : Middle {};
struct Other : Component {};
struct Speaker : Component, Speaks {
  int Word() const override { return 7; }
};

template <class T>
std::vector<Component*> Expected(const std::vector<Component*>& all) {
  std::vector<Component*> out;
  for (Component* c : all)
    if (dynamic_cast<T*>(c)) out.push_back(c);
  return out;
}

template <class T>
std::vector<Component*> Found(const SceneObject& o) {
  std::vector<Component*> out;
  for (T* t : o.GetComponents<T>()) out.push_back(dynamic_cast<Component*>(t));
  return out;
}

TEST(TypeMatch, LookUpsAgreeWithDynamicCastInAnyOrder) {
  TestWorld tw;
  tw.EmptyScene();
  // Two objects holding the classes in opposite orders, so each look-up meets them first in both orders.
  auto& a = tw.scene().CreateObject("a");
  std::vector<Component*> aAll{&a.transform(), &a.AddComponent<Leaf>(), &a.AddComponent<Other>(),
                               &a.AddComponent<Middle>(), &a.AddComponent<Speaker>(), &a.AddComponent<Base>()};
  auto& b = tw.scene().CreateObject("b");
  std::vector<Component*> bAll{&b.transform(), &b.AddComponent<Base>(), &b.AddComponent<Speaker>(),
                               &b.AddComponent<Middle>(), &b.AddComponent<Other>(), &b.AddComponent<Leaf>()};
  for (int round = 0; round < 2; ++round)
    for (auto [object, all] : {std::pair{&a, &aAll}, std::pair{&b, &bAll}}) {
      EXPECT_EQ(Found<Base>(*object), Expected<Base>(*all));
      EXPECT_EQ(Found<Middle>(*object), Expected<Middle>(*all));
      EXPECT_EQ(Found<Leaf>(*object), Expected<Leaf>(*all));
      EXPECT_EQ(Found<Other>(*object), Expected<Other>(*all));
      EXPECT_EQ(Found<Transform>(*object), Expected<Transform>(*all));
      EXPECT_EQ(Found<Component>(*object), *all);
      ASSERT_NE(object->GetComponent<Speaks>(), nullptr);
      EXPECT_EQ(object->GetComponent<Speaks>()->Word(), 7) << "the interface pointer is adjusted";
      EXPECT_EQ(object->GetComponent<Component>(), &object->transform());
    }
  const std::vector<Middle*> middles = tw.scene().FindObjectsOfType<Middle>();
  ASSERT_EQ(middles.size(), 4u);  // a Leaf and a Middle on each
  EXPECT_EQ(tw.scene().FindObjectOfType<Leaf>(), aAll[1]);

  // A destroyed component is found by no look-up, as before.
  DestroyImmediate(*aAll[1]);
  EXPECT_EQ(a.GetComponent<Leaf>(), nullptr);
  EXPECT_EQ(tw.scene().FindObjectOfType<Leaf>(), bAll[5]);
}

}  // namespace
