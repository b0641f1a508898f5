/*
 * Checks the life of a tween from its start to its end, kill or silent loss, mostly on the
 * transform of one object. A DO call registers a tween with the scene's runner, and each world
 * frame then moves it on by 1/30 s of scaled or real time. Settings such as ease, delay, link and
 * callback are chained on the returned reference before the first frame runs. Since time moves
 * only through Frame and Frames, the expected values follow from counting frames.
 */
#include "engine/tween/MaterialTweens.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/TweenRunner.h"
#include "engine/tween/ValueTweens.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

using namespace engine;
using testing_support::TestWorld;

namespace {

// A new world with one object at the origin. Tests that loop over cases build one per case, so no
// tween or position carries over from the case before.
struct Fixture {
  TestWorld tw;
  SceneObject* obj;
  Fixture() {
    tw.EmptyScene();
    obj = &tw.scene().CreateObject("box");
  }
  Transform& t() { return obj->transform(); }
};

// A tween of d seconds sets its end value exactly in the first frame at which d seconds have passed.
TEST(Tween, MoveReachesItsEndExactlyAtItsDurationAndNotBefore) {
  struct Case {
    float seconds;
    int framesUntilDone;  // at 1/30 s a frame
  };
  // The frame count is the duration times 30, rounded up: 0.11 s is 3.3 frames and ends in the
  // fourth. A zero duration still needs one frame, because the end value is written by the step
  // and not by the DO call.
  for (const Case& c : {Case{0.f, 1}, Case{0.1f, 3}, Case{0.11f, 4}, Case{0.2f, 6}, Case{1.f, 30}}) {
    Fixture f;
    f.t().SetPosition({1, 2, 3});
    int completed = 0;
    DOMoveZ(f.t(), 8.f, c.seconds).OnComplete([&] { ++completed; });
    // Starting from the object's own z makes the first frame prove movement too, and each later
    // one must go further without touching 8.
    float last = 3.f;
    for (int i = 1; i < c.framesUntilDone; ++i) {
      f.tw.Frame();
      const float z = f.t().position().z;
      EXPECT_GT(z, last) << c.seconds << " s, frame " << i;
      EXPECT_LT(z, 8.f) << c.seconds << " s, frame " << i;
      last = z;
    }
    EXPECT_EQ(completed, 0) << c.seconds;
    f.tw.Frame();
    EXPECT_EQ(f.t().position().z, 8.f) << c.seconds;
    EXPECT_EQ(f.t().position().x, 1.f);
    EXPECT_EQ(f.t().position().y, 2.f);
    EXPECT_EQ(completed, 1) << c.seconds;
  }
}

TEST(Tween, DefaultEaseIsOutQuadAndSetEaseChangesIt) {
  struct Case {
    bool setLinear;
    float expectedAtHalf;
  };
  // At half time OutQuad gives 1 - 0.5 * 0.5 = 0.75, so 7.5 of 10, while Linear gives 5.
  for (const Case& c : {Case{false, 7.5f}, Case{true, 5.f}}) {
    Fixture f;
    Tween& tw = DOLocalMoveX(f.t(), 10.f, 0.2f);
    if (c.setLinear) tw.SetEase(Ease::Linear);
    f.tw.Frames(3);  // 0.1 s of 0.2
    EXPECT_NEAR(f.t().localPosition().x, c.expectedAtHalf, 1e-4f);
  }
}

TEST(Tween, EachKindWritesItsValueAndEndsOnItExactly) {
  Fixture f;
  SceneObject& parent = f.tw.scene().CreateObject("parent");
  parent.transform().SetPosition({10, 0, 0});
  f.t().SetParent(&parent.transform(), false);
  const Quaternion turned = Euler(0, 90, 0);
  DOLocalMove(f.t(), {1, 2, 3}, 0.2f);
  DOScale(f.t(), 0.5f, 0.2f);
  DOLocalRotate(f.t(), turned, 0.2f);
  f.tw.Frames(3);
  EXPECT_GT(f.t().localScale().x, 0.5f);
  EXPECT_LT(f.t().localScale().x, 1.f);
  f.tw.Frames(3);
  EXPECT_EQ(f.t().localPosition(), Vector3(1, 2, 3));
  // The parent stands at x = 10, so local x 1 is world x 11. The world move to 0 further down is
  // checked the other way round, as local x -10.
  EXPECT_EQ(f.t().position(), Vector3(11, 2, 3));
  EXPECT_EQ(f.t().localScale(), Vector3(0.5f, 0.5f, 0.5f));
  // A quaternion and its negative are the same rotation, so a dot product of either 1 or -1 is a
  // match.
  EXPECT_NEAR(std::fabs(glm::dot(f.t().localRotation(), turned)), 1.f, 1e-6f);

  DOMove(f.t(), {0, 0, 0}, 0.1f);
  DOScale(f.t(), Vector3(1, 2, 3), 0.1f);
  DORotate(f.t(), Identity(), 0.1f);
  f.tw.Frames(3);
  EXPECT_NEAR(glm::length(f.t().position()), 0.f, 1e-5f);
  EXPECT_NEAR(f.t().localPosition().x, -10.f, 1e-5f);
  EXPECT_EQ(f.t().localScale(), Vector3(1, 2, 3));
  EXPECT_NEAR(glm::dot(f.t().rotation(), Identity()), 1.f, 1e-6f);
}

// A one-axis move leaves the other axes to whoever else moves the object (a slide under a knock-back).
TEST(Tween, OneAxisMoveKeepsMotionOnTheOtherAxes) {
  Fixture f;
  DOMoveY(f.t(), 4.f, 0.2f);
  for (int i = 0; i < 6; ++i) {
    // The object is pushed by 1 on x and z before each step. A tween that wrote the whole position
    // from its start would wipe these pushes out, and x and z would not reach 6.
    f.t().Translate({1, 0, 1});
    f.tw.Frame();
  }
  EXPECT_EQ(f.t().position(), Vector3(6, 4, 6));
}

TEST(Tween, ScaledTimeStopsAtTimeScaleZeroAndRealTimeDoesNot) {
  Fixture f;
  SceneObject& other = f.tw.scene().CreateObject("other");
  Time::SetTimeScale(0.f);
  DOMoveX(f.t(), 1.f, 0.2f);
  DOMoveX(other.transform(), 1.f, 0.2f).SetUpdate(true);
  f.tw.Frames(10);
  EXPECT_EQ(f.t().position().x, 0.f);
  EXPECT_EQ(other.transform().position().x, 1.f);

  Time::SetTimeScale(2.f);  // twice as fast: 0.2 s of game time in 0.1 s
  // At double speed a frame is worth 2/30 s of game time: two frames give 0.133 s, short of 0.2 s,
  // and the third reaches it. The ten frames at scale zero added nothing.
  f.tw.Frames(2);
  EXPECT_LT(f.t().position().x, 1.f);
  f.tw.Frame();
  EXPECT_EQ(f.t().position().x, 1.f);
}

TEST(Tween, KillStopsWhereItIsWithoutCallbackAndKillCompleteJumpsToTheEnd) {
  struct Case {
    bool complete;
    float expectedX;
    int expectedCallbacks;
  };
  // The -1 is never compared: without completion the object must stay at the x read just before
  // the kill.
  for (const Case& c : {Case{false, -1.f, 0}, Case{true, 10.f, 1}}) {
    Fixture f;
    int callbacks = 0;
    Tween& tw = DOMoveX(f.t(), 10.f, 1.f).OnComplete([&] { ++callbacks; });
    Ref<Tween> handle = &tw;
    f.tw.Frames(3);
    const float stopped = f.t().position().x;
    ASSERT_GT(stopped, 0.f);
    handle->Kill(c.complete);
    // The Ref reads as null as soon as the tween is killed, not only after the next step.
    EXPECT_TRUE(handle == nullptr);
    tw.Kill(true);  // a second kill, in the same frame, of an ended tween does nothing
    f.tw.Frames(40);
    EXPECT_EQ(f.t().position().x, c.complete ? c.expectedX : stopped);
    EXPECT_EQ(callbacks, c.expectedCallbacks);
  }
}

TEST(Tween, DOKillEndsOnlyTheTweensOfThatTarget) {
  Fixture f;
  SceneObject& other = f.tw.scene().CreateObject("other");
  int callbacks = 0;
  DOMoveX(f.t(), 5.f, 0.5f).OnComplete([&] { ++callbacks; });
  DOScale(f.t(), 3.f, 0.5f).OnComplete([&] { ++callbacks; });
  DOMoveX(other.transform(), 5.f, 0.5f);
  f.tw.Frame();
  EXPECT_EQ(DOKill(f.t()), 2);
  // A killed tween is not counted again, even though no frame has run since the first call.
  EXPECT_EQ(DOKill(f.t()), 0) << "nothing of that target is left tweening";
  const Vector3 where = f.t().position();
  f.tw.Frames(20);
  EXPECT_EQ(f.t().position(), where);
  EXPECT_EQ(callbacks, 0);
  EXPECT_EQ(other.transform().position().x, 5.f);
  EXPECT_EQ(DOKill(f.t()), 0);

  DOScale(f.t(), 2.f, 1.f).OnComplete([&] { ++callbacks; });
  // With true the tween jumps to its end value and runs its callback within the call, so both are
  // checked without a frame.
  EXPECT_EQ(DOKill(f.t(), true), 1);
  EXPECT_EQ(f.t().localScale(), Vector3(2, 2, 2));
  EXPECT_EQ(callbacks, 1);
}

TEST(Tween, OnCompleteRunsOnce) {
  Fixture f;
  int callbacks = 0;
  Ref<Tween> handle = &DOMoveX(f.t(), 1.f, 0.1f).OnComplete([&] { ++callbacks; });
  f.tw.Frames(30);
  EXPECT_EQ(callbacks, 1);
  EXPECT_TRUE(handle == nullptr);
  EXPECT_EQ(TweenRunner::Of(f.tw.scene()).activeCount(), 0);
}

// Destroying the tweened object ends its tweens silently: no callback, no write, no crash.
TEST(Tween, DestroyedTargetEndsTheTweenSilently) {
  for (bool immediate : {false, true}) {
    Fixture f;
    int callbacks = 0;
    // The child goes down with its parent, so its own tween must end as well though only the
    // parent is destroyed by name.
    SceneObject& child = f.tw.scene().CreateObject("child", &f.t());
    DOMoveZ(f.t(), 5.f, 0.2f).OnComplete([&] { ++callbacks; });
    DOScale(child.transform(), 2.f, 0.2f).OnComplete([&] { ++callbacks; });
    f.tw.Frame();
    if (immediate)
      DestroyImmediate(*f.obj);
    else
      Destroy(*f.obj);
    f.tw.Frames(10);
    EXPECT_EQ(callbacks, 0) << immediate;
    EXPECT_EQ(TweenRunner::Of(f.tw.scene()).activeCount(), 0) << immediate;
  }
}

TEST(Tween, LinkedValueTweenEndsWithItsOwner) {
  struct Holder : Component {
    float value = 0;
  };
  Fixture f;
  Holder& h = f.obj->AddComponent<Holder>();
  Holder* raw = &h;
  int callbacks = 0;
  // Both lambdas hold a bare pointer, which says nothing about whether the holder still exists.
  // SetLink ties the tween to the holder; without it, steps after DestroyImmediate would write
  // through a dangling pointer.
  DOFloat([raw] { return raw->value; }, [raw](float v) { raw->value = v; }, 1.f, 0.5f)
      .SetLink(h)
      .OnComplete([&] { ++callbacks; });
  f.tw.Frames(3);
  EXPECT_GT(h.value, 0.f);
  DestroyImmediate(h);
  f.tw.Frames(20);
  EXPECT_EQ(callbacks, 0);
}

TEST(Tween, DelayWaitsThenStartsFromWhereTheTargetIsThen) {
  Fixture f;
  // The delay uses up three frames, and the start value is read only then, as 4. The remaining 6
  // units take six frames at 1 a frame: 7 after three, 9 after five and 10 after the sixth.
  DOMoveX(f.t(), 10.f, 0.2f).SetDelay(0.1f).SetEase(Ease::Linear);
  f.tw.Frames(2);
  EXPECT_EQ(f.t().position().x, 0.f);
  f.t().SetPosition({4, 0, 0});  // moved by something else during the delay
  f.tw.Frame();                  // 0.1 s: the tween begins at its start value
  EXPECT_NEAR(f.t().position().x, 4.f, 1e-5f);
  f.tw.Frames(3);  // 0.1 s into the 0.2 s run
  EXPECT_NEAR(f.t().position().x, 7.f, 1e-4f);
  f.tw.Frames(2);
  EXPECT_NEAR(f.t().position().x, 9.f, 1e-4f);
  f.tw.Frame();
  EXPECT_EQ(f.t().position().x, 10.f);
}

TEST(Tween, VirtualFloatReportsEveryStepAndEndsOnTheEndValue) {
  Fixture f;
  std::vector<float> seen;
  DOVirtual::Float(2.f, 4.f, 0.1f, [&](float v) { seen.push_back(v); }).SetEase(Ease::Linear);
  f.tw.Frames(5);
  // Three frames make three reports. The start value 2 is not reported, since the first step
  // already shows a third of the way, and the two frames after the end add nothing.
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_NEAR(seen[0], 2.f + 2.f / 3.f, 1e-4f);
  EXPECT_NEAR(seen[1], 2.f + 4.f / 3.f, 1e-4f);
  EXPECT_EQ(seen[2], 4.f);
}

// A tween made in the tween step (a chained OnComplete) takes its first step in the next frame, and its
// time counts from the frame that made it.
TEST(Tween, TweenStartedFromACompletionBeginsInTheNextStep) {
  Fixture f;
  float value = 0;
  int chained = 0;
  DOVirtual::Float(0.f, 1.f, 0.1f, [&](float v) { value = v; }).OnComplete([&] {
    DOVirtual::Float(1.f, 0.f, 0.1f, [&](float v) { value = v; ++chained; }).SetEase(Ease::Linear);
  });
  f.tw.Frames(3);
  EXPECT_EQ(value, 1.f);
  EXPECT_EQ(chained, 0);
  f.tw.Frame();
  EXPECT_EQ(chained, 1);
  // One frame of three has passed: 1 - 1/3 = 2/3. Counting the frame of the completion as well
  // would give 1/3.
  EXPECT_NEAR(value, 2.f / 3.f, 1e-4f);
  f.tw.Frames(2);
  EXPECT_EQ(value, 0.f);
}

// A tween made during Update counts from that frame: the tween step of the same frame shows its start.
TEST(Tween, TweenStartedInUpdateCountsFromItsFrame) {
  struct Starter : Component {
    bool started = false;
    void Update() override {
      if (started) return;
      started = true;
      DOLocalMoveX(transform(), 3.f, 0.1f);
    }
  };
  Fixture f;
  f.obj->AddComponent<Starter>();
  f.tw.Frame();
  EXPECT_EQ(f.t().localPosition().x, 0.f);
  f.tw.Frames(2);
  EXPECT_LT(f.t().localPosition().x, 3.f);
  // The end comes in frame 4, not 3, because the frame whose Update made the tween shows progress
  // zero.
  f.tw.Frame();
  EXPECT_EQ(f.t().localPosition().x, 3.f);
}

TEST(Tween, CurveEaseMayOvershootAndStillEndsOnTheTarget) {
  Fixture f;
  float peak = 0;
  DOMoveX(f.t(), 10.f, 1.f).SetEase(AnimationCurve::EaseOutBack());
  // Stopping one frame short of the 30 lets peak catch the overshoot before the last frame puts
  // the object on 10.
  for (int i = 0; i < 29; ++i) {
    f.tw.Frame();
    peak = std::max(peak, f.t().position().x);
  }
  EXPECT_GT(peak, 10.5f);
  f.tw.Frame();
  EXPECT_EQ(f.t().position().x, 10.f);
}

TEST(Tween, SceneUnloadEndsRunningTweensSilently) {
  // The counter and the material are declared before the world, so they outlive it and the
  // callbacks that refer to them.
  int callbacks = 0;
  auto flashed = std::make_shared<Material>("flashed");
  TestWorld tw;
  tw.LoadScene([&](Scene& s) {
    SceneObject& o = s.CreateObject("o");
    DOMoveX(o.transform(), 1.f, 1.f).OnComplete([&] { ++callbacks; });
    // A material outlives the scene: only the unload can end its tween.
    DOColor(flashed, Color::Red(), 0.5f).OnComplete([&] { ++callbacks; });
  });
  tw.Frames(3);
  tw.LoadScene([](Scene&) {}, 2);
  // Forty frames are longer than either tween, so one that survived the unload would have
  // completed and been counted.
  tw.Frames(40);
  EXPECT_EQ(callbacks, 0);
}

}  // namespace
