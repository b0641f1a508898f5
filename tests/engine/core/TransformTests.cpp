/*
 * Checks rotation conventions, parenting and the change counters of transforms against values
 * worked out by hand. The pose tests set local or world values and read back the other kind
 * through ExpectNear, which allows for float rounding. The later tests run tables of changes,
 * reading a pose or a counter around each row. The rows of a table share their objects, so each
 * starts from the state the earlier ones left, and adding or moving a row can alter what the later
 * ones must expect.
 */
#include "support/TestWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using namespace engine;
using testing_support::TestWorld;

namespace {

// The tolerance is absolute, per component, so tests with much larger coordinates would need a
// larger eps.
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
  // A quaternion product applies its rightmost factor first: 50 degrees about z, then 30 about x,
  // then 40 about y.
  const Quaternion manual = AngleAxis(40, {0, 1, 0}) * AngleAxis(30, {1, 0, 0}) * AngleAxis(50, {0, 0, 1});
  ExpectNear(zxy * Vector3(1, 2, 3), manual * Vector3(1, 2, 3));
  // Compares rotated vectors and not the angles, because one rotation has several Euler triples:
  // 350 and -10 degrees are the same turn. The vector (1, 2, 3) lies on no axis, so a wrong turn
  // about x, y or z shows.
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
  // Scale, then rotation, then translation: (0, 0, 1) doubles to (0, 0, 2), the yaw turns it to
  // (2, 0, 0), and the parent's position makes it (12, 0, 0).
  ExpectNear(child.transform().position(), {12, 0, 0});
  ExpectNear(child.transform().forward(), {1, 0, 0});
  child.transform().SetPosition({10, 5, 0});
  // The same steps undone: less the parent's position it is (0, 5, 0), the yaw leaves y alone, and
  // halving gives 2.5.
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
  // By default the local values are rewritten so that the world pose stays as it was.
  a.transform().SetParent(&b.transform());
  ExpectNear(a.transform().position(), {1, 2, 3});
  EXPECT_EQ(b.transform().childCount(), 1u);
  auto& c = tw.scene().CreateObject("c");
  c.transform().SetLocalPosition({1, 0, 0});
  c.transform().SetParent(&b.transform(), false);
  ExpectNear(c.transform().localPosition(), {1, 0, 0});
  // With the local pose kept, b's yaw turns (1, 0, 0) to (0, 0, -1), and b's position adds 5 on x.
  ExpectNear(c.transform().position(), {5, 0, -1});
  // a was parented first and holds index 0, so c is appended after it.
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
  // From (1, 1, 1) the direction is (3, 0, 0), a level turn, so up must stay on +y.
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
  // Nothing calls SetActive on o here: it was inactive only through its parent, so leaving that
  // parent is enough to bring it back.
  o.transform().SetParent(nullptr);
  EXPECT_TRUE(o.activeInHierarchy());
}

}  // namespace

namespace {

// The inverse kept for world-position sets must follow every change of the parent's pose.
TEST(Transform, WorldSetsFollowTheParentAfterItMoves) {
  TestWorld tw;
  tw.EmptyScene();
  SceneObject& parent = tw.scene().CreateObject("parent");
  SceneObject& child = tw.scene().CreateObject("child", &parent.transform());
  SceneObject& grandParent = tw.scene().CreateObject("grandParent");
  parent.transform().SetLocalPosition({1, 0, 0});
  // Makes the parent's inverse be needed once before the table starts, so an inverse kept from
  // here would be out of date in the first row. World 5 less the parent's 1 gives local x 4.
  child.transform().SetPosition({5, 5, 5});
  ExpectNear(child.transform().localPosition(), {4, 5, 5});
  struct Change {
    const char* what;
    void (*apply)(Transform& parent, Transform& grandParent);
    Vector3 expectedLocal;  // of a child then set to world (5, 5, 5)
  };
  // The changes add up. Moved to (0, 2, 0), the offset is (5, 3, 5); undoing the yaw gives (-5, 3,
  // 5); dividing z by 0.5 gives 10. The new parent sits at the origin, so nothing changes until it
  // moves by 1 on z: the offset becomes (5, 3, 4), which the yaw turns to (-4, 3, 5), and z again
  // doubles to 10.
  const Change changes[] = {
      {"moved", [](Transform& p, Transform&) { p.SetLocalPosition({0, 2, 0}); }, {5, 3, 5}},
      {"turned", [](Transform& p, Transform&) { p.SetLocalRotation(Euler(0, 90, 0)); }, {-5, 3, 5}},
      {"scaled", [](Transform& p, Transform&) { p.SetLocalScale({1, 1, 0.5f}); }, {-5, 3, 10}},
      {"reparented", [](Transform& p, Transform& g) { p.SetParent(&g, false); }, {-5, 3, 10}},
      {"carried by its parent", [](Transform&, Transform& g) { g.SetLocalPosition({0, 0, 1}); }, {-4, 3, 10}},
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.what);
    change.apply(parent.transform(), grandParent.transform());
    // Set again in each row, because the parent's change has carried the child away from this
    // point.
    child.transform().SetPosition({5, 5, 5});
    ExpectNear(child.transform().localPosition(), change.expectedLocal);
    ExpectNear(child.transform().position(), {5, 5, 5});
    // The public inverse matrix must agree with the result the position setter reached.
    ExpectNear(Vector3(parent.transform().worldToLocalMatrix() * Vector4(5, 5, 5, 1)), change.expectedLocal);
  }
}

// Caches of component and parent look-ups rely on the structure version moving on at each such change
// (and on nothing else: layout and poses leave it alone).
TEST(SceneObject, StructureVersionMovesOnAtEveryChangeOfTheHierarchyOrComponents) {
  TestWorld tw;
  tw.EmptyScene();
  SceneObject& a = tw.scene().CreateObject("a");
  SceneObject& b = tw.scene().CreateObject("b");
  SceneObject& c = tw.scene().CreateObject("c", &a.transform());
  SceneObject& d = tw.scene().CreateObject("d", &a.transform());
  struct Change {
    const char* what;
    std::function<void()> apply;
    bool moves;
  };
  Component* added = nullptr;
  // Order matters: the second row destroys the component the first one stored, and c and d are
  // used before the rows that destroy them. By the sibling row c has left a, so d is its only
  // child; the call still has to count although no order changes.
  const std::vector<Change> changes = {
      {"component added", [&] { added = &b.AddComponent<Component>(); }, true},
      {"component destroyed now", [&] { DestroyImmediate(*added); }, true},
      {"reparented", [&] { c.transform().SetParent(&b.transform()); }, true},
      {"sibling order", [&] { d.transform().SetAsLastSibling(); }, true},
      {"object destroyed now", [&] { DestroyImmediate(c); }, true},
      {"deferred destroy, at the end of the frame", [&] { Destroy(d); tw.Frame(); }, true},
      {"moved", [&] { a.transform().SetLocalPosition({1, 2, 3}); }, false},
      {"deactivated", [&] { a.SetActive(false); }, false},
      {"renamed and retagged", [&] { a.SetName("a2"); a.SetTag("Player"); }, false},
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.what);
    // The counter is static, shared by all objects, so only its difference across one change means
    // anything.
    const uint64_t before = SceneObject::structureVersion();
    change.apply();
    EXPECT_EQ(SceneObject::structureVersion() != before, change.moves);
  }
}

// The own version tells a cache whether a transform's place under its parent changed: only its own setters
// and re-parenting bump it, never an ancestor moving it along (which its world version does see).
TEST(Transform, OwnVersionMovesOnlyWithItsOwnChanges) {
  TestWorld tw;
  tw.EmptyScene();
  Transform& grand = tw.scene().CreateObject("grand").transform();
  Transform& parent = tw.scene().CreateObject("parent", &grand).transform();
  Transform& child = tw.scene().CreateObject("child", &parent).transform();
  Transform& other = tw.scene().CreateObject("other").transform();
  struct Change {
    const char* what;
    std::function<void()> apply;
    bool own;  // the child's own version moves
  };
  // World setters count as the child's own changes because they store new local values. Moving the
  // parent in the world rewrites the parent's local position and leaves the child's as it was.
  const std::vector<Change> changes = {
      {"grandparent moved", [&] { grand.SetLocalPosition({1, 2, 3}); }, false},
      {"grandparent turned", [&] { grand.SetLocalRotation(Euler(0, 40, 0)); }, false},
      {"parent scaled", [&] { parent.SetLocalScale({2, 2, 2}); }, false},
      {"parent moved in the world", [&] { parent.SetPosition({0, 5, 0}); }, false},
      {"parent re-parented", [&] { parent.SetParent(&other); }, false},
      {"own local position", [&] { child.SetLocalPosition({0, 1, 0}); }, true},
      {"own local rotation", [&] { child.SetLocalRotation(Euler(10, 0, 0)); }, true},
      {"own local scale", [&] { child.SetLocalScale({1, 3, 1}); }, true},
      {"own world position", [&] { child.SetPosition({4, 4, 4}); }, true},
      {"own world rotation", [&] { child.SetRotation(Euler(0, 0, 30)); }, true},
      {"own position and rotation", [&] { child.SetPositionAndRotation({1, 1, 1}, Euler(5, 5, 5)); }, true},
      {"own re-parenting, world pose kept", [&] { child.SetParent(&grand); }, true},
      {"own re-parenting, local pose kept", [&] { child.SetParent(&other, false); }, true},
      {"own re-parenting to the root", [&] { child.SetParent(nullptr); }, true},
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.what);
    // Taken before the change, since a re-parenting row can take the child off the chain that
    // carried it.
    const bool carried = child.IsChildOf(grand) || child.IsChildOf(other);
    const uint64_t ownBefore = child.ownVersion();
    const uint64_t worldBefore = child.version();
    change.apply();
    EXPECT_EQ(child.ownVersion() != ownBefore, change.own);
    // Whatever moved it, the world version moves on too (an ancestor's change still reaches the child).
    if (change.own || carried) {
      EXPECT_NE(child.version(), worldBefore);
    }
    // Reading the pose changes nothing.
    const uint64_t ownAfter = child.ownVersion();
    (void)child.position();
    (void)child.rotation();
    (void)child.localToWorldMatrix();
    EXPECT_EQ(child.ownVersion(), ownAfter);
  }
}

// A cache gathered from one subtree (a canvas's UI objects) compares its root's structure stamp: it must move
// on with every change of structure at or below that root, and with nothing elsewhere or that is not one.
TEST(Transform, StructureStampMovesOnOnlyAlongThePathOfAChange) {
  TestWorld tw;
  tw.EmptyScene();
  Scene& s = tw.scene();
  Transform& a = s.CreateObject("a").transform();
  Transform& a1 = s.CreateObject("a1", &a).transform();
  Transform& a11 = s.CreateObject("a11", &a1).transform();
  Transform& a2 = s.CreateObject("a2", &a).transform();
  Transform& b = s.CreateObject("b").transform();
  Transform& b1 = s.CreateObject("b1", &b).transform();
  Transform& b2 = s.CreateObject("b2", &b).transform();
  // Held through Ref because later rows destroy a2 and a11: a Ref then tests false, where a plain
  // pointer would dangle. The references above have no such check, so no row may use a2 or a11
  // once it is destroyed.
  const std::vector<std::pair<const char*, Ref<Transform>>> watched = {
      {"a", &a}, {"a1", &a1}, {"a11", &a11}, {"a2", &a2}, {"b", &b}, {"b1", &b1}, {"b2", &b2}};
  struct Change {
    const char* what;
    std::function<void()> apply;
    std::vector<std::string> moved;  // whose stamps move on
  };
  Component* added = nullptr;
  // A change marks the object it happens to and the ancestors above it, not siblings or children.
  // Moving a11 from a1 to b1 therefore marks both paths, a and a1 as well as b and b1. Reordering
  // a1 marks only its parent a. Unlike the global structure version, the stamp also moves on when
  // an object is activated or deactivated, though not when SetActive repeats the current state.
  const std::vector<Change> changes = {
      {"component added deep down", [&] { added = &a11.gameObject().AddComponent<Component>(); }, {"a", "a1", "a11"}},
      {"component destroyed now", [&] { DestroyImmediate(*added); }, {"a", "a1", "a11"}},
      {"deferred component destroy", [&] {
         // Destroy takes effect at the end of a frame, so the row has to run one before the stamps
         // are compared.
         Destroy(b2.gameObject().AddComponent<Component>());
         tw.Frame();
       }, {"b", "b2"}},
      {"reparented to the other root", [&] { a11.SetParent(&b1); }, {"a", "a1", "a11", "b", "b1"}},
      {"sibling order", [&] { a1.SetAsLastSibling(); }, {"a"}},
      {"deactivated", [&] { a2.gameObject().SetActive(false); }, {"a", "a2"}},
      {"activated", [&] { a2.gameObject().SetActive(true); }, {"a", "a2"}},
      {"child made under it", [&] { s.CreateObject("new", &b2); }, {"b", "b2"}},
      {"object destroyed now", [&] { DestroyImmediate(a2.gameObject()); }, {"a"}},
      {"deferred destroy, at the end of the frame", [&] {
         // a11 has been under b1 since the re-parenting row, so its old ancestors a and a1 must
         // stay unmarked.
         Destroy(a11.gameObject());
         tw.Frame();
       }, {"b", "b1"}},
      {"made a root", [&] { b2.SetParent(nullptr); }, {"b", "b2"}},
      {"an object made elsewhere", [&] { s.CreateObject("elsewhere"); }, {}},
      {"moved, turned and scaled", [&] {
         // Touches both trees, to show that poses in neither one count as structure.
         a.SetLocalPosition({1, 2, 3});
         a1.SetRotation(Euler(0, 30, 0));
         b.SetLocalScale({2, 2, 2});
       }, {}},
      {"renamed and retagged", [&] { a1.gameObject().SetName("a1b"); a1.gameObject().SetTag("Player"); }, {}},
      {"activated again while active", [&] { a1.gameObject().SetActive(true); }, {}},
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.what);
    std::vector<uint64_t> before;
    // A destroyed entry gets a 0 to keep before[i] in step with watched[i]; the loop below skips
    // it without comparing.
    for (const auto& [name, t] : watched) before.push_back(t ? t->structureStamp() : 0);
    change.apply();
    for (size_t i = 0; i < watched.size(); ++i) {
      const auto& [name, t] = watched[i];
      if (!t) continue;  // destroyed by an earlier change
      // The search compares std::string with the name's text, so the spelling in the table must
      // match that in watched.
      const bool expected = std::find(change.moved.begin(), change.moved.end(), name) != change.moved.end();
      EXPECT_EQ(t->structureStamp() != before[i], expected) << name;
      // Holds even for transforms no row has changed yet, which keeps 0 distinct from any live
      // stamp checked here.
      EXPECT_NE(t->structureStamp(), 0u);
    }
  }
}

}  // namespace
