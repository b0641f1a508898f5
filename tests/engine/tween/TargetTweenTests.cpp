/*
 * Runs tweens on materials, images and sliders in a test world stepped frame by frame, and reads
 * the target back after a known number of frames. A frame is 1/30 s, so 0.1 s takes three frames
 * and 0.2 s takes six. The tests also end a target early, by kill, release or destruction, and
 * check that its completion callback stays quiet.
 */
#include "engine/tween/MaterialTweens.h"
#include "engine/tween/TweenRunner.h"
#include "engine/tween/UiTweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

using namespace engine;
using testing_support::TestWorld;

namespace {

TEST(MaterialTween, ColourGoesThereAndBackLikeAFlash) {
  TestWorld tw;
  tw.EmptyScene();
  auto skin = std::make_shared<Material>("skin", Color(0.2f, 0.4f, 0.6f, 1));
  const Color original = skin->color;
  int done = 0;
  // The callback chains the way back. Red is reached in frame 6, and the return takes frames 7 to
  // 12, which is why six more frames bring the original colour back.
  DOColor(skin, Color::Red(), 0.2f).OnComplete([&] {
    ++done;
    DOColor(skin, original, 0.2f);
  });
  tw.Frames(3);
  EXPECT_GT(skin->color.r, 0.2f);
  EXPECT_LT(skin->color.r, 1.f);
  EXPECT_LT(skin->color.g, 0.4f);
  tw.Frames(3);
  EXPECT_EQ(skin->color, Color::Red());
  EXPECT_EQ(done, 1);
  tw.Frames(6);
  EXPECT_EQ(skin->color, original);
}

TEST(MaterialTween, NamedPropertyFadeAndKill) {
  TestWorld tw;
  tw.EmptyScene();
  auto m = std::make_shared<Material>("m");
  DOColor(m, "_EmissionColor", Color(0, 0, 1, 1), 0.1f);
  DOFade(m, 0.f, 0.1f);
  tw.Frames(3);
  EXPECT_EQ(m->GetColor("_EmissionColor"), Color(0, 0, 1, 1));
  EXPECT_EQ(m->color, Color(1, 1, 1, 0));

  DOColor(m, Color::Black(), 1.f);
  tw.Frame();
  // The two earlier tweens ended in frame 3, so only the new fade to black is left to count.
  EXPECT_EQ(DOKill(*m), 1);
  const Color stopped = m->color;
  tw.Frames(40);
  EXPECT_EQ(m->color, stopped);
}

// A material nobody holds any more ends its tweens silently.
TEST(MaterialTween, ReleasedMaterialEndsTheTweenSilently) {
  TestWorld tw;
  tw.EmptyScene();
  int done = 0;
  {
    auto m = std::make_shared<Material>("temporary");
    DOColor(m, Color::Red(), 0.2f).OnComplete([&] { ++done; });
    tw.Frame();
  }
  // Ten frames outlast the 0.2 s tween. Had it kept the material alive, it would have completed
  // and raised done to 1.
  tw.Frames(10);
  EXPECT_EQ(done, 0);
  EXPECT_EQ(TweenRunner::Of(tw.scene()).activeCount(), 0);
}

TEST(GraphicTween, FadeChangesOnlyAlphaLinearlyAndEndsAtZero) {
  TestWorld tw;
  tw.EmptyScene();
  Image& image = tw.scene().CreateObject("icon").AddComponent<Image>();
  image.color = Color(1, 0.5f, 0, 1);
  DOFade(image, 0.f, 0.25f).SetEase(Ease::Linear);
  tw.Frames(3);  // 0.1 of 0.25 s
  EXPECT_NEAR(image.color.a, 0.6f, 1e-4f);
  EXPECT_EQ(image.color.g, 0.5f);
  // 0.25 s is 7.5 frames, so the eighth frame is the first past the end and sets alpha to exactly
  // 0.
  tw.Frames(5);
  EXPECT_EQ(image.color.a, 0.f);
  EXPECT_EQ(image.color.r, 1.f);

  DOColor(image, Color::Green(), 0.1f);
  tw.Frames(3);
  EXPECT_EQ(image.color, Color::Green());
}

TEST(GraphicTween, DestroyedGraphicEndsSilently) {
  TestWorld tw;
  tw.EmptyScene();
  SceneObject& o = tw.scene().CreateObject("label");
  Image& image = o.AddComponent<Image>();
  int done = 0;
  DOFade(image, 0.f, 0.25f).OnComplete([&] { ++done; });
  tw.Frame();
  Destroy(o);
  tw.Frames(10);
  EXPECT_EQ(done, 0);
}

TEST(SliderTween, ValueGoesThroughSetValueWithItsClampAndListeners) {
  struct Case {
    float to;
    float expectedEnd;
  };
  // The slider runs from 0 to 99, so a target of -37 ends at 0 and one of 150 at 99.
  for (const Case& c : {Case{37.f, 37.f}, Case{-37.f, 0.f}, Case{150.f, 99.f}}) {
    TestWorld tw;
    tw.EmptyScene();
    Slider& slider = tw.scene().CreateObject("hands").AddComponent<Slider>();
    slider.SetMaxValue(99.f);
    slider.SetValue(20.f);
    int changes = 0;
    slider.onValueChanged.AddListener([&](float) { ++changes; });
    DOValue(slider, c.to, 0.2f);
    tw.Frames(6);
    EXPECT_EQ(slider.value(), c.expectedEnd) << c.to;
    EXPECT_GE(changes, 1) << c.to;
    const int after = changes;
    tw.Frames(5);
    EXPECT_EQ(changes, after) << "no more writes once ended";
  }
}

}  // namespace
