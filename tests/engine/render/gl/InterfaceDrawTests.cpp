// What the interface draws over the world: canvases, images, text and scroll views.
#include "GlRendererFixture.h"

#include <cmath>
#include <string>

using namespace render_testing;

namespace {

TEST_F(GlRendererTest, FullScreenImageCoversEverythingWithItsColour) {
  MakeCamera();
  MakeMesh(MeshKind::Box, {0, 0, 5}, Color::Red());
  Canvas& canvas = MakeCanvas();
  MakeImage(canvas, {0, 0, kWidth, kHeight}, Color{0.2f, 0.6f, 0.8f, 1.f});
  Draw();
  for (auto [x, y] : {std::pair{0, 0}, {kWidth / 2, kHeight / 2}, {kWidth - 1, kHeight - 1}, {10, 100}})
    ExpectNear(At(x, y), {51, 153, 204}, 2, "image pixel");
}

TEST_F(GlRendererTest, CanvasesDrawInSortingOrderAndChildrenOverParents) {
  Canvas& top = MakeCanvas(5);
  MakeImage(top, {0, 0, kWidth / 2, kHeight}, Color::Green());
  Canvas& bottom = MakeCanvas(0);  // created later, but sorted below
  MakeImage(bottom, {0, 0, kWidth, kHeight}, Color::Red());
  SceneObject& parent = MakeImage(bottom, {kWidth / 2, 0, kWidth / 2, kHeight}, Color::Black()).gameObject();
  auto& child = tw.scene().CreateObject("child", &parent.transform());
  auto& rt = child.AddComponent<RectTransform>();
  rt.SetAnchors({0, 0}, {1, 1});
  rt.SetSizeDelta({0, 0});
  child.AddComponent<Image>().color = Color::White();
  Draw();
  ExpectNear(At(20, 60), {0, 255, 0}, 1, "higher sorting order on top");
  ExpectNear(At(140, 60), {255, 255, 255}, 1, "child over its parent");
}

// A scroll view's rows show only inside its viewport, a row half inside shows its inside half, and the
// masked canvas is still one draw call.
TEST_F(GlRendererTest, AScrollViewShowsItsRowsOnlyInsideItsViewport) {
  Canvas& canvas = MakeCanvas();
  MakeImage(canvas, {0, 0, kWidth, kHeight}, Color::Black());
  Image& view = MakeImage(canvas, {40, 30, 80, 60}, Color(0, 0, 0.5f, 1));  // x 40..120, y 30..90
  view.gameObject().AddComponent<ScrollRect>();
  const struct {
    UIRect rect;  // in the viewport's units (its bottom-left corner at 0, 0)
    Color color;
  } rows[] = {
      {{10, 10, 60, 20}, Color::Red()},     // inside
      {{10, 50, 60, 30}, Color::Green()},   // crosses the top edge: y 80..110 on screen
      {{10, 70, 60, 30}, Color::White()},   // wholly above
      {{-30, 35, 20, 10}, Color::White()},  // wholly to the left
  };
  for (const auto& row : rows) {
    auto& o = tw.scene().CreateObject("row", &view.transform());
    auto& rt = o.AddComponent<RectTransform>();
    rt.SetAnchors({0, 0}, {0, 0});
    rt.SetPivot({0, 0});
    rt.SetAnchoredPosition(row.rect.min());
    rt.SetSizeDelta(row.rect.size());
    o.AddComponent<Image>().color = row.color;
  }
  Draw();
  ExpectNear(At(80, 50), {255, 0, 0}, 1, "the row inside");
  ExpectNear(At(80, 85), {0, 255, 0}, 1, "the inside half of the row on the edge");
  ExpectNear(At(80, 95), {0, 0, 0}, 1, "its outside half");
  ExpectNear(At(80, 105), {0, 0, 0}, 1, "the row above the view");
  ExpectNear(At(20, 70), {0, 0, 0}, 1, "the row left of the view");
  ExpectNear(At(45, 35), {0, 0, 128}, 2, "the viewport's own background");
  EXPECT_EQ(renderer->lastFrame().drawCalls, 1);
}

TEST_F(GlRendererTest, ImagesOfANonInteractableButtonAreGrey) {
  Canvas& canvas = MakeCanvas();
  Image& live = MakeImage(canvas, {0, 0, kWidth / 2, kHeight}, Color::Red());
  live.gameObject().AddComponent<Button>();
  Image& dead = MakeImage(canvas, {kWidth / 2, 0, kWidth / 2, kHeight}, Color::Red());
  dead.gameObject().AddComponent<Button>().interactable = false;
  Draw();
  ExpectNear(At(40, 60), {255, 0, 0}, 1, "interactable");
  const Rgb grey = At(120, 60);
  EXPECT_GT(grey.r, 20);
  EXPECT_EQ(grey.r, grey.g);
  EXPECT_EQ(grey.g, grey.b);
}

TEST_F(GlRendererTest, ATintedSpriteIsItsOriginalInTheTintTimesTheImageColour) {
  Canvas& canvas = MakeCanvas();
  Image& plain = MakeImage(canvas, {0, 0, kWidth / 2, kHeight}, Color::White());
  plain.sprite = "era3";
  Image& dimmed = MakeImage(canvas, {kWidth / 2, 0, kWidth / 2, kHeight}, Color(0.5f, 0.5f, 0.5f, 1.f));
  dimmed.sprite = "era3";
  Draw();
  const Color era = kEraTint;
  auto byte = [](float v) { return static_cast<int>(std::lround(v * 255.f)); };
  // The middle of the picture is the palm.
  ExpectNear(At(kWidth / 4, kHeight / 2), {byte(era.r), byte(era.g), byte(era.b)}, 2, "white image");
  ExpectNear(At(3 * kWidth / 4, kHeight / 2), {byte(era.r * 0.5f), byte(era.g * 0.5f), byte(era.b * 0.5f)}, 2,
             "half-grey image");
}

TEST_F(GlRendererTest, TextDrawsGlyphsInsideItsRectangleOnly) {
  Canvas& canvas = MakeCanvas();
  Text& label = MakeLabel(canvas, {0, 0, kWidth / 2, kHeight}, "HELLO", 24);
  Draw();
  EXPECT_GT(CountBright(0, kWidth / 2), 50);
  EXPECT_EQ(CountBright(kWidth / 2, kWidth), 0);

  label.text.clear();
  Draw();
  EXPECT_EQ(CountBright(0, kWidth), 0);
}

TEST_F(GlRendererTest, LabelsThatAppearInLaterFramesShowLikeTheFirst) {
  // Each new string lands in rows of the text atlas below the earlier ones; only those rows are sent again.
  Canvas& canvas = MakeCanvas();
  MakeLabel(canvas, {0, 0, kWidth / 2, kHeight}, "AB", 30);
  Draw();
  const int leftBright = CountBright(0, kWidth / 2);
  EXPECT_GT(leftBright, 50);
  EXPECT_EQ(CountBright(kWidth / 2, kWidth), 0);

  for (const char* text : {"CD", "EF", "GH"}) {
    Text& right = MakeLabel(canvas, {kWidth / 2, 0, kWidth / 2, kHeight}, text, 40);
    Draw();
    EXPECT_GT(CountBright(kWidth / 2, kWidth), 50) << text << " is drawn in the frame it first appears";
    EXPECT_EQ(CountBright(0, kWidth / 2), leftBright) << "the first label keeps its glyphs";
    right.gameObject().SetActive(false);
  }
}

TEST_F(GlRendererTest, AFullTextAtlasStartsOverAndTheLabelStillShows) {
  // A counter that never repeats its value fills the atlas with lines no frame needs any more (each of these
  // is about 140 x 130 texels: the atlas holds some fifty before it starts over).
  Canvas& canvas = MakeCanvas();
  Text& label = MakeRect(canvas, {0, 0, kWidth, kHeight}).AddComponent<Text>();
  label.fontSize = 110;
  label.alignment = TextAnchor::MiddleCenter;
  label.text = "88";
  Draw();
  const int eights = CountBright(0, kWidth);
  ASSERT_GT(eights, 200);
  for (int value = 10; value < 130; ++value) {
    label.text = std::to_string(value);
    Draw();
    const int bright = CountBright(0, kWidth);
    ASSERT_GT(bright, eights / 4) << value;
    ASSERT_LT(bright, eights * 2) << value << " shows its own glyphs only";
  }
  label.text = "88";
  Draw();
  EXPECT_EQ(CountBright(0, kWidth), eights) << "the same label draws the same after the atlas started over";
}

TEST_F(GlRendererTest, TextAlignmentMovesTheGlyphs) {
  Canvas& canvas = MakeCanvas();
  Text& label = MakeRect(canvas, {0, 0, kWidth, kHeight}).AddComponent<Text>();
  label.text = "Go";
  label.fontSize = 20;
  label.alignment = TextAnchor::MiddleLeft;
  Draw();
  EXPECT_GT(CountBright(0, 40), 20);
  EXPECT_EQ(CountBright(kWidth - 40, kWidth), 0);
  label.alignment = TextAnchor::MiddleRight;
  Draw();
  EXPECT_EQ(CountBright(0, 40), 0);
  EXPECT_GT(CountBright(kWidth - 40, kWidth), 20);
}

}  // namespace
