/*
 * Plays particle systems in small worlds and checks emission, lifetime and the playing state as
 * time passes. Time advances in frames of a fixed length, so counts and ages can be worked out
 * exactly. A system goes on playing until its emission is over and its last particle is gone,
 * unless Stop ends it early, and IsAlive stays true while particles remain. The tests set the
 * fields first, then call Play, and step frames before reading the result.
 */
#include "engine/render/ParticleSystem.h"

#include "support/TestWorld.h"

#include <gtest/gtest.h>

using namespace engine;
using testing_support::TestWorld;

namespace {

// Frames of 1/16 s add up exactly, so cycle ends fall on frame boundaries.
constexpr double kStep = 1.0 / 16.0;

// Built the way a scene builds it, so the designer fields are in place before it wakes up.
ParticleSystem& MakeSystem(TestWorld& tw, bool playOnAwake = false, Transform* parent = nullptr) {
  Scene::BuildScope build(tw.scene());
  auto& o = tw.scene().CreateObject("fx", parent);
  auto& ps = o.AddComponent<ParticleSystem>();
  ps.playOnAwake = playOnAwake;
  return ps;
}

TEST(ParticleSystem, StopsPlayingOnceTheDurationHasElapsedAndEveryParticleDied) {
  TestWorld tw;
  tw.EmptyScene();
  auto& ps = MakeSystem(tw);
  ps.loop = false;
  ps.duration = 1.f;
  ps.startLifetime = 0.5f;
  ps.emissionRate = 10.f;
  EXPECT_FALSE(ps.isPlaying());
  ps.Play();
  EXPECT_TRUE(ps.isPlaying());
  tw.Frames(16, kStep);  // t = 1.0: emission ends
  EXPECT_TRUE(ps.isPlaying());
  // Emission is over at the end of the duration while particles are still in flight, so the system
  // plays on without emitting.
  EXPECT_FALSE(ps.isEmitting());
  EXPECT_GT(ps.particleCount(), 0u);
  tw.Frames(4, kStep);  // t = 1.25: the last particles still live
  EXPECT_TRUE(ps.isPlaying());
  tw.Frames(4, kStep);  // t = 1.5: the last particle (born at 1.0) dies
  EXPECT_EQ(ps.particleCount(), 0u);
  EXPECT_FALSE(ps.isPlaying());
  EXPECT_FALSE(ps.IsAlive());
}

// A finished one-shot rests (the frame loop leaves it out while it has nothing to step) and comes back in
// full when played again: its burst, its rate and its particles' flight.
TEST(ParticleSystem, AFinishedSystemPlaysAgainInFull) {
  TestWorld tw;
  tw.EmptyScene();
  auto& ps = MakeSystem(tw);
  ps.loop = false;
  ps.duration = 0.5f;
  ps.startLifetime = 0.25f;
  ps.startSpeed = 4.f;
  ps.emissionRate = 0.f;
  ps.burstCount = 3;
  // Stepping a system that was never played gives it the chance to go to rest before its first
  // Play, which must wake it.
  tw.Frames(4, kStep);  // never played: nothing to do
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    ps.Play();
    EXPECT_EQ(ps.particleCount(), 3u);
    tw.Frames(2, kStep);
    ASSERT_EQ(ps.particleCount(), 3u);
    // Two frames of 1/16 s make an age of 0.125 s, and at speed 4 that is a flight of 0.5 units.
    EXPECT_FLOAT_EQ(ps.particles()[0].age, 0.125f);
    EXPECT_FLOAT_EQ(glm::length(ps.particles()[0].position), 0.5f) << "flies at its start speed";
    tw.Frames(10, kStep);  // past its duration and its particles' lifetime
    EXPECT_FALSE(ps.IsAlive());
    // Extra idle frames, so that the second round starts from a system at rest and not from one
    // that has only just finished.
    tw.Frames(4, kStep);
  }
}

TEST(ParticleSystem, EmitsTheRateOverItsDurationAndTheBurstAtItsStart) {
  struct Case {
    float rate;
    int burst;
    size_t expected;
  };
  // The expected count is rate * 1 s plus the burst: 4 + 3 = 7. For a rate of 2.5 the half
  // particle is never emitted, so 2 remain.
  for (const Case& c : {Case{10.f, 0, 10u}, Case{0.f, 7, 7u}, Case{4.f, 3, 7u}, Case{2.5f, 0, 2u}}) {
    TestWorld tw;
    tw.EmptyScene();
    auto& ps = MakeSystem(tw);
    ps.loop = false;
    ps.duration = 1.f;
    // Far longer than the 3 seconds stepped below, so no particle dies and the count is the total
    // ever emitted.
    ps.startLifetime = 100.f;
    ps.emissionRate = c.rate;
    ps.burstCount = c.burst;
    ps.Play();
    EXPECT_EQ(ps.particleCount(), static_cast<size_t>(c.burst)) << "the burst comes at once";
    tw.Frames(48, kStep);  // well past the duration
    EXPECT_EQ(ps.particleCount(), c.expected) << c.rate << " " << c.burst;
  }
}

TEST(ParticleSystem, LoopingSystemKeepsPlayingAndBurstsEachCycle) {
  TestWorld tw;
  tw.EmptyScene();
  auto& ps = MakeSystem(tw);
  ps.loop = true;
  ps.duration = 0.5f;
  ps.emissionRate = 0;
  ps.burstCount = 2;
  ps.startLifetime = 100.f;
  ps.Play();
  // Eight frames make one cycle of 0.5 s. Bursts come at 0, 0.5, 1.0 and 1.5 s, so 4 * 2 = 8
  // particles are expected, including the one at the very last frame.
  tw.Frames(8 * 3, kStep);  // 1.5 s: three more cycle starts
  EXPECT_TRUE(ps.isPlaying());
  EXPECT_EQ(ps.particleCount(), 8u);
}

TEST(ParticleSystem, ParticlesCarryTheStartValues) {
  TestWorld tw;
  tw.EmptyScene();
  auto& ps = MakeSystem(tw);
  ps.transform().SetPosition({1, 2, 3});
  ps.startColor = Color(1, 0.5f, 0, 1);
  ps.startSize = 0.25f;
  ps.startSpeed = 4.f;
  ps.startLifetime = 2.f;
  ps.burstCount = 20;
  ps.emissionRate = 0;
  ps.coneAngle = 10.f;
  ps.Play();
  // Read before any frame has run, so the positions are still those of the emitter and the ages
  // are zero.
  ASSERT_EQ(ps.particleCount(), 20u);
  for (const Particle& p : ps.particles()) {
    EXPECT_EQ(p.color, ps.startColor);
    EXPECT_EQ(p.size, 0.25f);
    EXPECT_EQ(p.lifetime, 2.f);
    EXPECT_EQ(p.position, Vector3(1, 2, 3));
    EXPECT_NEAR(glm::length(p.velocity), 4.f, 1e-4f);
    // The emitter is not turned, so its forward is z, and z divided by the speed is the cosine of
    // the angle to it. Within 10 degrees that is at least about 0.985.
    EXPECT_GE(p.velocity.z / 4.f, std::cos(10.f * Mathf::Deg2Rad) - 1e-5f) << "within the cone around forward";
  }
}

TEST(ParticleSystem, DetachedEffectOutlivesItsOldParentAndIgnoresEmitterMoves) {
  TestWorld tw;
  tw.EmptyScene();
  auto& gate = tw.scene().CreateObject("gate");
  auto& ps = MakeSystem(tw, false, &gate.transform());
  // Tells whether the component still exists, which is checked after the old parent was destroyed;
  // the plain reference could not show that.
  Ref<ParticleSystem> effect = &ps;
  ps.loop = false;
  ps.duration = 0.25f;
  ps.emissionRate = 0;
  ps.burstCount = 3;
  ps.startSpeed = 0;
  ps.startLifetime = 1.f;
  // Has to come before the gate is switched off and destroyed, or the effect would go with its
  // parent.
  ps.transform().SetParent(nullptr);
  ps.Play();
  gate.SetActive(false);
  Destroy(gate);
  ps.transform().SetPosition({50, 0, 0});  // world-space particles stay where they were born
  // Half a second is past the duration of 0.25 s but within the lifetime of 1 s, so the system
  // plays on for its particles alone.
  tw.Frames(8, kStep);
  ASSERT_TRUE(effect);
  EXPECT_TRUE(effect->isPlaying());
  ASSERT_EQ(effect->particleCount(), 3u);
  EXPECT_EQ(effect->particles()[0].position, Vector3(0, 0, 0));
  // 17 frames in all, or 1.0625 s, which is just past the lifetime.
  tw.Frames(9, kStep);
  EXPECT_FALSE(effect->isPlaying());
}

TEST(ParticleSystem, PausedClockFreezesParticles) {
  TestWorld tw;
  tw.EmptyScene();
  auto& ps = MakeSystem(tw);
  ps.loop = false;
  ps.duration = 0.5f;
  ps.startLifetime = 0.5f;
  ps.burstCount = 4;
  ps.Play();
  const auto before = ps.particles()[0].position;
  Time::SetTimeScale(0);
  // Six times the lifetime in real time, so any step that ignored the time scale would have
  // removed the particles.
  tw.Seconds(3.0);
  EXPECT_TRUE(ps.isPlaying());
  EXPECT_EQ(ps.particleCount(), 4u);
  EXPECT_EQ(ps.particles()[0].position, before);
  EXPECT_EQ(ps.particles()[0].age, 0.f);
  Time::SetTimeScale(1);
  tw.Seconds(1.0);
  EXPECT_FALSE(ps.isPlaying());
}

TEST(ParticleSystem, StopEndsPlayingAtOnceAndClearRemovesTheParticles) {
  TestWorld tw;
  tw.EmptyScene();
  auto& ps = MakeSystem(tw);
  ps.emissionRate = 20;
  // Longer than the whole test, so no particle dies of age and the count after Stop can be
  // compared for equality.
  ps.startLifetime = 10.f;
  ps.Play();
  tw.Frames(8, kStep);
  const size_t alive = ps.particleCount();
  ASSERT_GT(alive, 0u);
  ps.Stop();
  EXPECT_FALSE(ps.isPlaying());
  // After Stop the two answers differ: nothing is playing any more, yet the system is alive until
  // its particles are gone.
  EXPECT_TRUE(ps.IsAlive()) << "living particles finish their flight";
  tw.Frames(8, kStep);
  EXPECT_EQ(ps.particleCount(), alive) << "nothing new after Stop";
  ps.Clear();
  EXPECT_EQ(ps.particleCount(), 0u);
  EXPECT_FALSE(ps.IsAlive());
  ps.Play();
  EXPECT_TRUE(ps.isPlaying());
  EXPECT_EQ(ps.time(), 0.f) << "a new play starts a new cycle";
}

TEST(ParticleSystem, PlayOnAwakeAndChildren) {
  TestWorld tw;
  // The systems are set up inside the callback, so that playOnAwake already has its value when the
  // loaded scene wakes up.
  tw.LoadScene([](Scene& s) {
    auto& root = s.CreateObject("root");
    auto& a = root.AddComponent<ParticleSystem>();
    a.playOnAwake = true;
    auto& child = s.CreateObject("child", &root.transform());
    child.AddComponent<ParticleSystem>().playOnAwake = false;
    auto& quiet = s.CreateObject("quiet");
    quiet.AddComponent<ParticleSystem>().playOnAwake = false;
  });
  auto* root = tw.scene().Find("root")->GetComponent<ParticleSystem>();
  auto* child = tw.scene().Find("child")->GetComponent<ParticleSystem>();
  auto* quiet = tw.scene().Find("quiet")->GetComponent<ParticleSystem>();
  EXPECT_TRUE(root->isPlaying());
  // Waking up starts only the system that asks for it. The child stays still here, and starts
  // below when Play is called on the root.
  EXPECT_FALSE(child->isPlaying());
  EXPECT_FALSE(quiet->isPlaying());
  root->Stop();
  root->Play();
  EXPECT_TRUE(child->isPlaying()) << "Play plays the child systems too";
  // With false the call stays with this one system, so the child plays on.
  root->Stop(false);
  EXPECT_FALSE(root->isPlaying());
  EXPECT_TRUE(child->isPlaying());
}

}  // namespace
