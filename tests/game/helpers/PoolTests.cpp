/*
 * Takes the object pool through its life: creating from a prefab, handing out again, dropping dead
 * entries, disposing and moving. An entry can become free because its busy time ran out on the
 * scaled clock, because SetObjectAvailable was called, or because a pooled object gave itself back
 * when asked. Tests of explicit release switch the time release off, so that nothing else can free
 * an entry.
 */
#include "game/helpers/Pool.h"

#include "support/TestWorld.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>

using namespace engine;
using Korvel::Helpers::IPooledObject;
using Korvel::Helpers::Pool;
using testing_support::TestWorld;

namespace {

// Frames of 1/16 s add up exactly, so "exactly 1.5 s" is exactly 1.5 on the clock.
constexpr double kStep = 1.0 / 16.0;

struct Coin : Component {};

// A pooled object that knows when it is done and gives itself back.
struct Spark : Component, IPooledObject<Spark> {
  // Raised by a test; the object is released only when the pool next calls CheckAvailable.
  bool done = false;
  void CheckAvailable(Pool<Spark>& pool) override {
    if (done) pool.SetObjectAvailable(this);
  }
};

template <class C>
PrefabRef MakePrefab(const std::string& name) {
  // The factory captures the name by value because the prefab lives on after this function
  // returns.
  return std::make_shared<const Prefab>(name, [name](Scene& s, Transform* parent) -> SceneObject& {
    auto& o = s.CreateObject(name, parent);
    o.AddComponent<C>();
    return o;
  });
}

TEST(Pool, TwoRequestsGiveTwoObjects) {
  TestWorld tw;
  tw.EmptyScene();
  Pool<Coin> pool(MakePrefab<Coin>("coin"), true, 1.5f);
  Coin* a = pool.GetAvailableObject();
  Coin* b = pool.GetAvailableObject();
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_NE(a, b);
  EXPECT_EQ(pool.items().size(), 2u);
  EXPECT_TRUE(pool.items()[0].isInUse);
  EXPECT_EQ(pool.items()[0].value, a);
  EXPECT_EQ(pool.items()[1].value, b);
  EXPECT_EQ(a->gameObject().name(), "coin");
}

TEST(Pool, BusyTimeRunsOutStrictlyAfterTheDurationOnTheScaledClock) {
  struct Case {
    const char* what;
    bool workAccordingToTime;
    float timeScale;
    int steps;           // frames of 1/16 s
    double extraSeconds;  // one more frame of this length
    bool sameObject;
  };
  // The limit itself does not count as past: 24 / 16 = 1.5 s is still busy. In the last row 12 /
  // 16 + 0.1 = 0.85 real seconds at double speed make 1.7 s on the scaled clock, which is over the
  // limit.
  const Case cases[] = {
      {"at exactly 1.5 s it is still busy", true, 1.f, 24, 0.0, false},
      {"at 1.6 s it is free again", true, 1.f, 24, 0.1, true},
      {"without time release it stays busy", false, 1.f, 24 * 4, 0.1, false},
      {"a stopped clock frees nothing", true, 0.f, 24 * 4, 0.1, false},
      {"twice the speed frees it after 0.85 real seconds", true, 2.f, 12, 0.1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestWorld tw;
    tw.EmptyScene();
    Time::SetTimeScale(c.timeScale);
    Pool<Coin> pool(MakePrefab<Coin>("coin"), c.workAccordingToTime, 1.5f);
    Coin* first = pool.GetAvailableObject();  // handed out at t = 0
    tw.Frames(c.steps, kStep);
    if (c.extraSeconds > 0) tw.Frame(c.extraSeconds);
    Coin* next = pool.GetAvailableObject();
    EXPECT_EQ(next == first, c.sameObject);
    EXPECT_EQ(pool.items().size(), c.sameObject ? 1u : 2u);
    if (c.sameObject) {
      // With the old stamp of t = 0 the entry would still look expired, and the next request would
      // give the same object to a second user.
      EXPECT_EQ(pool.items()[0].lastUseTime, Time::time()) << "a hand-out restamps the entry";
      EXPECT_NE(pool.GetAvailableObject(), first) << "busy again right after the hand-out";
    }
  }
}

TEST(Pool, WithoutAnyReleaseEveryRequestCreates) {
  TestWorld tw;
  tw.EmptyScene();
  // A busy time of 0 would free every object by the next frames if the switched-off time release
  // were ignored.
  Pool<Coin> pool(MakePrefab<Coin>("coin"), false, 0.f);
  std::set<Coin*> seen;
  for (int i = 0; i < 5; ++i) {
    seen.insert(pool.GetAvailableObject());
    tw.Frames(10);
  }
  EXPECT_EQ(seen.size(), 5u);
  EXPECT_EQ(pool.items().size(), 5u);
}

TEST(Pool, EmptyPoolGivesNothingUntilItHasATemplate) {
  TestWorld tw;
  tw.EmptyScene();
  Pool<Coin> pool;
  EXPECT_FALSE(pool.workAccordingToTime);
  EXPECT_EQ(pool.busyDuration, 0.f);
  EXPECT_EQ(pool.Template(), nullptr);
  EXPECT_EQ(pool.GetAvailableObject(), nullptr);
  // The second request shows that a failed one leaves no entry behind.
  EXPECT_EQ(pool.GetAvailableObject(), nullptr);
  EXPECT_TRUE(pool.items().empty());
  auto prefab = MakePrefab<Coin>("coin");
  pool.SetTemplate(prefab);
  EXPECT_EQ(pool.Template(), prefab);
  EXPECT_NE(pool.GetAvailableObject(), nullptr);
  EXPECT_EQ(pool.items().size(), 1u);
}

TEST(Pool, DestroyedObjectsAreDroppedFromThePool) {
  TestWorld tw;
  tw.EmptyScene();
  Pool<Coin> pool(MakePrefab<Coin>("coin"), true, 1.5f);
  Coin* a = pool.GetAvailableObject();
  Coin* b = pool.GetAvailableObject();
  // The Ref empties if the object is destroyed, so the checks below cannot pass on a stale
  // pointer.
  Ref<Coin> bRef = b;
  Destroy(a->gameObject());
  tw.Frame();
  tw.Seconds(2.0);  // both would be free by now
  Coin* next = pool.GetAvailableObject();
  EXPECT_EQ(next, bRef.get()) << "the dead entry is skipped, the live one handed out";
  ASSERT_EQ(pool.items().size(), 1u);
  EXPECT_EQ(pool.items()[0].value, bRef.get());
}

TEST(Pool, DestroyedObjectsAreNeverHandedOut) {
  TestWorld tw;
  tw.EmptyScene();
  Pool<Coin> pool(MakePrefab<Coin>("coin"), false, 0.f);
  Coin* a = pool.GetAvailableObject();
  pool.SetObjectAvailable(a);
  // Gone at once, with no frame in between, while its entry is still marked free. The request has
  // to drop that entry and create a new object, which is why one item remains.
  DestroyImmediate(a->gameObject());
  Coin* next = pool.GetAvailableObject();
  ASSERT_NE(next, nullptr);
  EXPECT_TRUE(next->IsAlive());
  EXPECT_EQ(pool.items().size(), 1u);
}

TEST(Pool, SetObjectAvailableFreesTheObjectAndIgnoresStrangers) {
  TestWorld tw;
  tw.EmptyScene();
  Pool<Coin> pool(MakePrefab<Coin>("coin"), false, 0.f);
  Coin* a = pool.GetAvailableObject();
  Coin* b = pool.GetAvailableObject();
  // Moves the clock on, so that the stamp written by the release can be told from the one written
  // at the hand-out.
  tw.Frames(3);
  pool.SetObjectAvailable(b);
  EXPECT_FALSE(pool.items()[1].isInUse);
  EXPECT_EQ(pool.items()[1].lastUseTime, Time::time());
  // Puts b back in use, so both entries are busy and a stray release by the calls below would
  // show.
  EXPECT_EQ(pool.GetAvailableObject(), b);

  // An object the pool never made changes nothing.
  Coin& stranger = tw.scene().CreateObject("stranger").AddComponent<Coin>();
  const float stampA = pool.items()[0].lastUseTime;
  pool.SetObjectAvailable(&stranger);
  pool.SetObjectAvailable(nullptr);
  ASSERT_EQ(pool.items().size(), 2u);
  EXPECT_TRUE(pool.items()[0].isInUse);
  EXPECT_TRUE(pool.items()[1].isInUse);
  EXPECT_EQ(pool.items()[0].lastUseTime, stampA);
  // Both entries are busy and time frees nothing, so this request has to create a third object.
  EXPECT_NE(pool.GetAvailableObject(), a);
}

TEST(Pool, PooledObjectsAreAskedBeforeEveryHandOut) {
  TestWorld tw;
  tw.EmptyScene();
  Pool<Spark> pool(MakePrefab<Spark>("spark"), false, 0.f);
  Spark* a = pool.GetAvailableObject();
  Spark* b = pool.GetAvailableObject();
  EXPECT_NE(a, b);
  // Nothing tells the pool directly; it finds out by asking its objects during the next request.
  b->done = true;
  EXPECT_EQ(pool.GetAvailableObject(), b);
  EXPECT_EQ(pool.items().size(), 2u);
}

TEST(Pool, DisposeDestroysTheObjectsInUseAndForgetsTheFreeOnes) {
  TestWorld tw;
  tw.EmptyScene();
  Ref<Coin> inUse, released;
  {
    Pool<Coin> pool(MakePrefab<Coin>("coin"), false, 0.f);
    inUse = pool.GetAvailableObject();
    released = pool.GetAvailableObject();
    pool.SetObjectAvailable(released.get());
    pool.Dispose();
    EXPECT_TRUE(pool.items().empty());
    // Destruction shows only after a frame, so the Refs are read after this step.
    tw.Frame();
    EXPECT_EQ(inUse, nullptr);
    EXPECT_TRUE(released) << "a free object is dropped, not destroyed";
  }
  // The destructor disposes too.
  Ref<SceneObject> out;
  {
    auto prefab = std::make_shared<const Prefab>(
        "plain", [](Scene& s, Transform* parent) -> SceneObject& { return s.CreateObject("plain", parent); });
    // The pool can hold scene objects themselves, not just components. No Dispose call follows,
    // which leaves the clean-up to the end of this block.
    Pool<SceneObject> pool(prefab, true, 3.f);
    out = pool.GetAvailableObject();
    ASSERT_TRUE(out);
    EXPECT_EQ(out->name(), "plain");
  }
  tw.Frame();
  EXPECT_EQ(out, nullptr);
}

TEST(Pool, MovedPoolKeepsItsObjects) {
  TestWorld tw;
  tw.EmptyScene();
  Pool<Coin> source(MakePrefab<Coin>("coin"), true, 1.5f);
  Ref<Coin> a = source.GetAvailableObject();
  Pool<Coin> moved = std::move(source);
  // If the move had left the entries behind, this would destroy the object in use and the Ref
  // would be empty after the frame.
  source.Dispose();  // the moved-from pool holds nothing any more
  tw.Frame();
  EXPECT_TRUE(a);
  EXPECT_EQ(moved.items().size(), 1u);
  EXPECT_TRUE(moved.workAccordingToTime);
  EXPECT_EQ(moved.busyDuration, 1.5f);
}

}  // namespace
