/*
 * Pins down how CanvasScaler turns the screen size, a reference resolution and a match value into
 * the canvas's scale factor, and how that factor reaches the root rectangle, the root transform
 * and the children. The screen size is set on the world before the scene and canvas are made. A
 * setter on the scaler shows in the canvas and its children straight away, so most checks run no
 * frame. A changed screen size is a plain assignment, and the last test runs a frame before it
 * reads the result.
 */
#include "UiBuilders.h"

#include <gtest/gtest.h>

using namespace engine;
using testing_support::TestWorld;
using ui_testing::MakeCanvas;

namespace {

// With match m the expected factor is (screenW / refW)^(1 - m) * (screenH / refH)^m. For 1080x1920
// against 3000x1440 the ratios are 0.36 and 1.3333, and m = 0.5 gives sqrt(0.48) = 0.6928.
TEST(CanvasScaler, FactorAndRootRectFollowScreenAndReference) {
  struct Case {
    int screenW, screenH;
    Vector2 reference;
    float match;
    float expectedFactor;
  };
  const Case cases[] = {
      {1080, 1920, {3000, 1440}, 0.f, 0.36f},         // width only
      {1080, 1920, {3000, 1440}, 1.f, 1920.f / 1440},  // height only
      {1080, 1920, {3000, 1440}, 0.5f, 0.6928203f},    // geometric mean of 0.36 and 1.333
      {1536, 2048, {4100, 1440}, 0.f, 1536.f / 4100},
      {1080, 2400, {2560, 1440}, 0.f, 1080.f / 2560},
      {2000, 500, {1000, 1000}, 0.5f, 1.f},  // twice as wide, half as tall: the log blend gives 1
      {800, 600, {800, 600}, 0.3f, 1.f},
      {800, 600, {0, 600}, 0.f, 1.f},  // a broken reference must not collapse the interface
  };
  for (const Case& c : cases) {
    // Each row gets its own world, so no canvas or scaler of an earlier row can affect it.
    TestWorld tw;
    tw.world().screenWidth = c.screenW;
    tw.world().screenHeight = c.screenH;
    tw.EmptyScene();
    Canvas& canvas = MakeCanvas(tw.scene());
    auto& scaler = canvas.gameObject().AddComponent<CanvasScaler>();
    scaler.SetMatchWidthOrHeight(c.match);
    scaler.SetReferenceResolution(c.reference);
    SCOPED_TRACE(testing::Message() << c.screenW << "x" << c.screenH << " ref " << c.reference.x << "x"
                                    << c.reference.y << " match " << c.match);
    EXPECT_NEAR(canvas.scaleFactor(), c.expectedFactor, 1e-5f);
    const UIRect root = canvas.rectTransform().rect();
    // The root rectangle is in canvas units, not pixels: the first row gives 1080 / 0.36 = 3000 by
    // 1920 / 0.36 = 5333.33.
    EXPECT_NEAR(root.width, c.screenW / c.expectedFactor, 0.01f);
    EXPECT_NEAR(root.height, c.screenH / c.expectedFactor, 0.01f);
    // The rectangle is measured from the pivot in its middle, so the first row starts at x =
    // -1500.
    EXPECT_NEAR(root.x, -root.width / 2, 0.01f);
    EXPECT_NEAR(root.y, -root.height / 2, 0.01f);
    // The root sits at the screen centre with the factor as its scale, so the rect covers the screen.
    const Transform& t = canvas.transform();
    EXPECT_NEAR(t.position().x, c.screenW / 2.f, 1e-3f);
    EXPECT_NEAR(t.position().y, c.screenH / 2.f, 1e-3f);
    EXPECT_NEAR(t.localScale().x, c.expectedFactor, 1e-5f);
    // Back in pixels the factor cancels out: 3000 * 0.36 = 1080, whatever the reference was.
    const UIRect screen = canvas.rectTransform().ScreenRect();
    EXPECT_NEAR(screen.x, 0, 0.01f);
    EXPECT_NEAR(screen.y, 0, 0.01f);
    EXPECT_NEAR(screen.width, c.screenW, 0.01f);
    EXPECT_NEAR(screen.height, c.screenH, 0.01f);
  }
}

TEST(CanvasScaler, WithoutScalerTheCanvasIsInPixels) {
  TestWorld tw;
  tw.world().screenWidth = 640;
  tw.world().screenHeight = 480;
  tw.EmptyScene();
  Canvas& canvas = MakeCanvas(tw.scene());
  EXPECT_EQ(canvas.scaleFactor(), 1.f);
  EXPECT_EQ(canvas.size(), Vector2(640, 480));
  // A disabled scaler scales nothing either.
  auto& scaler = canvas.gameObject().AddComponent<CanvasScaler>();
  // Both ratios are 2 (640 / 320 and 480 / 240), so the factor is 2 for any match value.
  scaler.SetReferenceResolution({320, 240});
  EXPECT_EQ(canvas.scaleFactor(), 2.f);
  scaler.SetEnabled(false);
  EXPECT_EQ(canvas.scaleFactor(), 1.f);
}

TEST(CanvasScaler, ChangingTheReferenceMovesChildrenAtOnce) {
  TestWorld tw;
  tw.world().screenWidth = 1000;
  tw.world().screenHeight = 2000;
  tw.EmptyScene();
  Canvas& canvas = MakeCanvas(tw.scene());
  auto& scaler = canvas.gameObject().AddComponent<CanvasScaler>();
  scaler.SetReferenceResolution({1000, 1000});
  // A corner button 100 units in from the top right.
  auto& o = tw.scene().CreateObject("corner", &canvas.transform());
  auto& rt = o.AddComponent<RectTransform>();
  rt.SetAnchors({1, 1}, {1, 1});
  // With the pivot in the button's own top-right corner, position() is that corner, and the
  // anchored offset is its distance from the canvas's corner.
  rt.SetPivot({1, 1});
  rt.SetAnchoredPosition({-100, -100});
  rt.SetSizeDelta({100, 100});
  EXPECT_NEAR(rt.ScreenRect().max().x, 900, 1e-3f);
  EXPECT_NEAR(rt.ScreenRect().max().y, 1900, 1e-3f);
  scaler.SetReferenceResolution({500, 1000});  // factor 2, no frame needed
  // The offset stays 100 canvas units, but each unit is now 2 pixels, so the corner moves from 900
  // to 800 and from 1900 to 1800.
  EXPECT_NEAR(o.transform().position().x, 1000 - 200, 1e-3f);
  EXPECT_NEAR(o.transform().position().y, 2000 - 200, 1e-3f);
  EXPECT_NEAR(rt.ScreenRect().width, 200, 1e-3f);
}

TEST(CanvasScaler, ScreenResizeIsPickedUpByTheNextFrame) {
  TestWorld tw;
  tw.world().screenWidth = 1000;
  tw.world().screenHeight = 1000;
  tw.EmptyScene();
  Canvas& canvas = MakeCanvas(tw.scene());
  canvas.gameObject().AddComponent<CanvasScaler>().SetReferenceResolution({1000, 1000});
  auto& o = tw.scene().CreateObject("topRight", &canvas.transform());
  auto& rt = o.AddComponent<RectTransform>();
  rt.SetAnchors({1, 1}, {1, 1});
  rt.SetSizeDelta({10, 10});
  // At factor 1 the anchor lies on the right edge of the 1000 pixel screen; this is the starting
  // point for the resize.
  EXPECT_NEAR(o.transform().position().x, 1000, 1e-3f);
  tw.world().screenWidth = 2000;
  tw.world().screenHeight = 500;
  tw.Frame();
  // Factor 2 by width; S = (1000, 250); the top-right anchor is the screen's top-right corner.
  EXPECT_NEAR(canvas.scaleFactor(), 2.f, 1e-5f);
  // The anchor is (500, 125) units from the canvas centre, which is (1000, 250) pixels at factor
  // 2; added to the screen centre (1000, 250) that makes (2000, 500).
  EXPECT_NEAR(o.transform().position().x, 2000, 1e-3f);
  EXPECT_NEAR(o.transform().position().y, 500, 1e-3f);
  EXPECT_NEAR(canvas.transform().position().x, 1000, 1e-3f);
}

}  // namespace
