/*
 * Exercises the animator as a store that game code writes and other components read: typed
 * parameters looked up by name, triggers that stay set until consumed, and layers with clamped
 * weights. Bad input is ignored and reported through the log, never thrown. Most tests need no
 * frame, since a set value can be read back at once.
 */
#include "engine/anim/Animator.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

using namespace engine;
using testing_support::TestWorld;

namespace {

// The scene must exist before the object is created. The raw pointer refers to a component living
// in that scene, so it is good only as long as the fixture.
struct Fixture {
  TestWorld tw;
  Animator* anim;
  Fixture() {
    tw.EmptyScene();
    anim = &tw.scene().CreateObject("rig").AddComponent<Animator>();
  }
};

TEST(Animator, ParametersKeepWhatIsSetByNameAndType) {
  Fixture f;
  Animator& a = *f.anim;
  a.SetBool("isLeft", true);
  a.SetFloat("attackSpeed", 2.125f);
  a.SetInteger("count", -3);
  a.SetBool("isRunning", false);
  EXPECT_TRUE(a.GetBool("isLeft"));
  EXPECT_FALSE(a.GetBool("isRunning"));
  EXPECT_EQ(a.GetFloat("attackSpeed"), 2.125f);
  EXPECT_EQ(a.GetInteger("count"), -3);
  a.SetBool("isLeft", false);
  a.SetFloat("attackSpeed", 1.7f);
  EXPECT_FALSE(a.GetBool("isLeft"));
  EXPECT_EQ(a.GetFloat("attackSpeed"), 1.7f);
  EXPECT_TRUE(a.HasParameter("count", AnimatorParameterType::Int));
  // Six sets over four names: setting an unknown name creates the parameter, and setting it again
  // only replaces the value.
  EXPECT_EQ(a.parameters().size(), 4u);
}

TEST(Animator, DeclaredDefaultsAndMissingParametersRead) {
  Fixture f;
  Animator& a = *f.anim;
  a.AddBool("on", true);
  a.AddFloat("speed", 1.5f);
  a.AddInteger("level", 4);
  a.AddTrigger("pop");
  a.AddBool("on", false);  // declared again: unchanged
  EXPECT_TRUE(a.GetBool("on"));
  EXPECT_EQ(a.GetFloat("speed"), 1.5f);
  EXPECT_EQ(a.GetInteger("level"), 4);
  EXPECT_FALSE(a.GetTrigger("pop"));
  EXPECT_FALSE(a.GetBool("nothing"));
  EXPECT_EQ(a.GetFloat("nothing"), 0.f);
  EXPECT_EQ(a.GetInteger("nothing"), 0);
  EXPECT_FALSE(a.HasParameter("nothing"));
}

// A value of the wrong type never changes a parameter; the first such mistake is logged.
TEST(Animator, WrongTypeIsIgnoredWithOneWarning) {
  Log::Capture log;
  Fixture f;
  Animator& a = *f.anim;
  a.AddBool("isHolding", true);
  a.SetFloat("isHolding", 0.f);
  a.SetTrigger("isHolding");
  a.SetInteger("isHolding", 0);
  EXPECT_TRUE(a.GetBool("isHolding"));
  EXPECT_EQ(a.GetFloat("isHolding"), 0.f);  // read as another type: the default
  EXPECT_FALSE(a.GetTrigger("isHolding"));
  // Three wrong sets and two wrong reads on the same parameter leave a single line.
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_TRUE(log.Contains("isHolding"));
}

TEST(Animator, TriggerStaysSetUntilConsumed) {
  Fixture f;
  Animator& a = *f.anim;
  a.SetTrigger("Attack");
  // The rig has no component that consumes triggers, so this shows that time alone does not clear
  // one.
  f.tw.Frames(5);
  EXPECT_TRUE(a.GetTrigger("Attack"));
  EXPECT_TRUE(a.ConsumeTrigger("Attack"));
  EXPECT_FALSE(a.ConsumeTrigger("Attack"));
  EXPECT_FALSE(a.GetTrigger("Attack"));

  a.SetTrigger("Attack");
  a.SetTrigger("Attack");  // firing twice before anyone looks is still one trigger
  EXPECT_TRUE(a.ConsumeTrigger("Attack"));
  EXPECT_FALSE(a.ConsumeTrigger("Attack"));
  // A name that was never declared reads as not fired.
  EXPECT_FALSE(a.ConsumeTrigger("never"));
}

TEST(Animator, LayerWeights) {
  Log::Capture log;
  Fixture f;
  Animator& a = *f.anim;
  EXPECT_EQ(a.layerCount(), 1);
  EXPECT_EQ(a.GetLayerWeight(0), 1.f);
  EXPECT_EQ(a.AddLayer("Attack"), 1);
  struct Case {
    int layer;
    float set;
    float expected;
  };
  // All cases run on one animator in turn. Weights are clamped to 0..1, so 3 is kept as 1 and -1
  // as 0, while layer 0 stays at 1 even when set to 0.
  for (const Case& c : {Case{1, 1.f, 1.f}, Case{1, 0.f, 0.f}, Case{1, 0.25f, 0.25f}, Case{1, 3.f, 1.f},
                        Case{1, -1.f, 0.f}, Case{0, 0.f, 1.f}}) {
    a.SetLayerWeight(c.layer, c.set);
    EXPECT_EQ(a.GetLayerWeight(c.layer), c.expected) << c.layer << " " << c.set;
  }
  // Checked before the bad index below, so neither clamping nor the refused change to layer 0 may
  // warn.
  EXPECT_TRUE(log.lines().empty());
  a.SetLayerWeight(2, 1.f);  // no such layer: ignored, and the rig's author hears of it
  EXPECT_EQ(a.GetLayerWeight(2), 0.f);
  EXPECT_EQ(a.layerCount(), 2);
  EXPECT_EQ(log.lines().size(), 1u);
}

TEST(Animator, ParametersCanBeSetWhileDisabled) {
  Fixture f;
  f.anim->SetEnabled(false);
  // Being disabled stops the component from running, not from storing values.
  f.anim->SetBool("isRunning", true);
  EXPECT_TRUE(f.anim->GetBool("isRunning"));
  EXPECT_FALSE(f.anim->isActiveAndEnabled());
}

}  // namespace
