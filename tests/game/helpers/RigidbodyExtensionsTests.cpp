/*
 * Tests the delayed kinematic switch on a rigidbody by stepping physics in fixed frames. BodyScene
 * keeps the owner that runs the wait apart from the cube that carries the body, so a test can stop
 * the owner or destroy the cube while the wait is pending and see that nothing else is affected.
 */
#include "game/helpers/RigidbodyExtensions.h"

#include "engine/ComponentApi.h"
#include "engine/physics/Physics.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

using namespace engine;
using Korvel::Helpers::RigidbodyExtensions;
using testing_support::TestWorld;

namespace {

// Frames of 1/16 s add up exactly to the half second.
constexpr double kStep = 1.0 / 16.0;

struct Owner : Component {};

struct BodyScene {
  Owner* owner = nullptr;
  SceneObject* cube = nullptr;
  Rigidbody* body = nullptr;
  BodyScene(TestWorld& tw, bool kinematic) {
    tw.EmptyScene();
    owner = &tw.scene().CreateObject("owner").AddComponent<Owner>();
    cube = &tw.scene().CreateObject("cube");
    // No floor is created, so a body that is not kinematic keeps falling and only the switch can
    // hold it.
    cube->transform().SetPosition({0, 10, 0});
    body = &cube->AddComponent<Rigidbody>();
    body->SetKinematic(kinematic);
    cube->AddComponent<BoxCollider>();
  }
};

TEST(RigidbodyExtensions, SetKinematicWaitsHalfASecondOfRealTimeWhateverTheTimeScale) {
  for (bool value : {true, false})
    for (float timeScale : {0.f, 1.f, 3.f}) {
      SCOPED_TRACE(::testing::Message() << "value " << value << ", time scale " << timeScale);
      TestWorld tw;
      // Starting from the opposite value makes the switch visible in both directions.
      BodyScene s(tw, !value);
      Time::SetTimeScale(timeScale);
      RigidbodyExtensions::SetKinematic(*s.body, value, *s.owner, 0.5f);
      tw.Frames(7, kStep);  // 0.4375 s
      EXPECT_EQ(s.body->isKinematic(), !value);
      tw.Frames(1, kStep);  // 0.5 s
      EXPECT_EQ(s.body->isKinematic(), value);
    }
}

TEST(RigidbodyExtensions, MadeKinematicTheCubeStopsFalling) {
  TestWorld tw;
  BodyScene s(tw, false);
  RigidbodyExtensions::SetKinematic(*s.body, true, *s.owner, 0.5f);
  // Eight frames of 1/16 s, just enough for the switch to happen, so the height read next is where
  // the cube was caught.
  tw.Seconds(0.5, kStep);
  const float heldAt = s.cube->transform().position().y;
  EXPECT_LT(heldAt, 10.f);
  tw.Seconds(1.0, kStep);
  // Exact equality is intended: a kinematic body that nothing moves must not drift at all.
  EXPECT_EQ(s.cube->transform().position().y, heldAt);
}

enum class Gone { OwnerDisabled, OwnerDestroyed, OwnerDeactivated };

TEST(RigidbodyExtensions, NothingChangesWhenTheOwnerStopsFirst) {
  for (Gone gone : {Gone::OwnerDisabled, Gone::OwnerDestroyed, Gone::OwnerDeactivated}) {
    SCOPED_TRACE(static_cast<int>(gone));
    TestWorld tw;
    BodyScene s(tw, false);
    RigidbodyExtensions::SetKinematic(*s.body, true, *s.owner, 0.5f);
    tw.Frames(2, kStep);
    switch (gone) {
      case Gone::OwnerDisabled: s.owner->SetEnabled(false); break;
      case Gone::OwnerDestroyed: Destroy(s.owner->gameObject()); break;
      case Gone::OwnerDeactivated: s.owner->gameObject().SetActive(false); break;
    }
    // Runs well past the 0.5 s delay, so a wait that had survived its owner would have changed the
    // body by now.
    tw.Seconds(1.0, kStep);
    EXPECT_FALSE(s.body->isKinematic());
  }
}

TEST(RigidbodyExtensions, ABodyDestroyedMeanwhileIsLeftAlone) {
  TestWorld tw;
  BodyScene s(tw, false);
  Ref<Rigidbody> ref = s.body;
  RigidbodyExtensions::SetKinematic(*s.body, true, *s.owner, 0.5f);
  // Destroys the body along with its cube, while the owner stays alive and its wait goes on.
  Destroy(*s.cube);
  tw.Seconds(1.0, kStep);  // the routine wakes to an empty Ref and must not touch the freed body
  EXPECT_EQ(ref, nullptr);
}

}  // namespace
