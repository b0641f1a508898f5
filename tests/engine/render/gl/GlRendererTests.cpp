/*
 * Renders small scenes into an offscreen context and checks the pixels and the draw statistics of
 * meshes, canvases, text, tubes and particles. Most tests build a scene, call Draw, which steps
 * the world, renders and reads the picture back, and then sample single pixels or count bright
 * ones. Later tests drive the renderer's life cycle directly: a replaced context, a program cache,
 * warming up beside a layout thread, and shutting down. Those compare whole pictures byte for
 * byte, which works because their scenes stand still between frames.
 */
#include "OffscreenGl.h"

#include "engine/ComponentApi.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TubeRenderer.h"
#include "engine/render/gl/GlRenderer.h"
#include "engine/render/SpriteRecipe.h"
#include "engine/ui/UI.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

#include <GLES3/gl3.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <thread>

using namespace engine;
using render_testing::OffscreenGl;
using testing_support::TestWorld;

namespace {

constexpr int kWidth = 160;
constexpr int kHeight = 120;
// Pure blue has no red or green, so the red and green objects in these tests stand out from it in
// a single channel.
const Color kSky{0.f, 0.f, 1.f, 1.f};
const Color kEraTint{0.93f, 0.75f, 0.25f, 1.f};

// The pictures these tests draw: a white "hand" and "era3", the hand tinted.
std::shared_ptr<const SpriteSheet> TestSprites() {
  auto sheet = std::make_shared<SpriteSheet>();
  SpriteRecipe hand;
  hand.name = "hand";
  hand.width = hand.height = 32;
  SpriteShape palm;
  palm.kind = SpriteShape::Kind::Box;
  palm.center = {16, 16};
  palm.half = {16, 16};
  // One opaque white layer over the whole picture, so a tint applied to it comes out as the tint
  // itself.
  hand.layers.push_back({Color::White(), {palm}, {}, 0});
  sheet->sprites.push_back(hand);
  SpriteRecipe era;
  era.name = "era3";
  era.of = "hand";
  era.tint = kEraTint;
  sheet->sprites.push_back(era);
  return sheet;
}

struct Rgb {
  int r, g, b;
};

// Owns the world, the context and the renderer for one test, and keeps the last picture read back
// in pixels for the sampling helpers.
class GlRendererTest : public testing::Test {
 protected:
  void SetUp() override {
    // A machine without GL ES 3 reports these tests as skipped; the test body does not run, so it
    // can use the renderer unchecked.
    if (!gl.ok()) GTEST_SKIP() << "no offscreen GL ES 3 context: " << gl.why();
    tw.world().screenWidth = kWidth;
    tw.world().screenHeight = kHeight;
    tw.EmptyScene();
    const char* assets = std::getenv("FISTLINE_ASSETS");
    renderer = std::make_unique<gl::GlRenderer>(assets ? assets : "", TestSprites());
    ASSERT_TRUE(renderer->Init());
  }
  void TearDown() override {
    // The renderer is null after a skipped set-up, or when a test has already released it.
    if (renderer) renderer->Shutdown();
  }

  Camera& MakeCamera() {
    auto& o = tw.scene().CreateObject("Main Camera");
    o.SetTag("MainCamera");
    auto& camera = o.AddComponent<Camera>();
    camera.backgroundColor = kSky;
    return camera;
  }
  MeshRenderer& MakeMesh(MeshKind kind, Vector3 position, Color color, Vector3 size = {1, 1, 1}) {
    auto& o = tw.scene().CreateObject("Mesh");
    o.transform().SetPosition(position);
    auto& r = o.AddComponent<MeshRenderer>();
    r.mesh = kind;
    r.size = size;
    r.SetSharedMaterial(std::make_shared<Material>("m", color));
    return r;
  }
  Canvas& MakeCanvas(int sortingOrder = 0) {
    auto& o = tw.scene().CreateObject("Canvas");
    o.AddComponent<RectTransform>();
    auto& canvas = o.AddComponent<Canvas>();
    canvas.sortingOrder = sortingOrder;
    return canvas;
  }
  // A rectangle in screen pixels under the canvas (scale factor 1), placed by its bottom-left corner.
  SceneObject& MakeRect(Canvas& canvas, UIRect r) {
    auto& o = tw.scene().CreateObject("Rect", &canvas.transform());
    auto& rt = o.AddComponent<RectTransform>();
    // Anchors and pivot share the parent's bottom-left corner, so the anchored position is the
    // corner itself and the size delta is the size.
    rt.SetAnchors({0, 0}, {0, 0});
    rt.SetPivot({0, 0});
    rt.SetAnchoredPosition(r.min());
    rt.SetSizeDelta(r.size());
    return o;
  }
  Image& MakeImage(Canvas& canvas, UIRect r, Color color) {
    auto& image = MakeRect(canvas, r).AddComponent<Image>();
    image.color = color;
    return image;
  }

  Text& MakeLabel(Canvas& canvas, UIRect r, const char* text, int fontSize) {
    Text& label = MakeRect(canvas, r).AddComponent<Text>();
    label.text = text;
    label.fontSize = fontSize;
    label.alignment = TextAnchor::MiddleCenter;
    return label;
  }

  // Overwrites the previous picture; a test that compares two frames has to copy pixels first.
  void Draw() {
    tw.Frame();
    renderer->Render(tw.scene(), kWidth, kHeight);
    int w = 0, h = 0;
    ASSERT_TRUE(renderer->ReadPixels(pixels, w, h));
    ASSERT_EQ(w, kWidth);
    ASSERT_EQ(h, kHeight);
  }
  // x, y from the bottom left.
  Rgb At(int x, int y) const {
    // The row length is the fixed test width, which is why Draw insists that the picture read back
    // has that size.
    const uint8_t* p = &pixels[(static_cast<size_t>(y) * kWidth + x) * 4];
    return {p[0], p[1], p[2]};
  }
  // Red above 128 counts as bright. The end column is excluded, so 0 to 80 and 80 to 160 split the
  // picture without overlap.
  int CountBright(int x0, int x1) const {
    int n = 0;
    for (int y = 0; y < kHeight; ++y)
      for (int x = x0; x < x1; ++x)
        if (At(x, y).r > 128) ++n;
    return n;
  }

  // Declared first so that it is destroyed last, after the renderer and the world.
  OffscreenGl gl{kWidth, kHeight};
  TestWorld tw;
  std::unique_ptr<gl::GlRenderer> renderer;
  std::vector<uint8_t> pixels;
};

void ExpectNear(Rgb actual, Rgb expected, int tolerance, const char* where) {
  EXPECT_NEAR(actual.r, expected.r, tolerance) << where;
  EXPECT_NEAR(actual.g, expected.g, tolerance) << where;
  EXPECT_NEAR(actual.b, expected.b, tolerance) << where;
}

// The box is lit, so its red is only required to be strong, while the unlit background must match
// almost exactly. A box has six faces of two triangles, hence 12.
TEST_F(GlRendererTest, RedBoxInFrontOfTheCameraShowsRedOverTheBackground) {
  MakeCamera();
  MakeMesh(MeshKind::Box, {0, 0, 5}, Color::Red());
  Draw();
  const Rgb centre = At(kWidth / 2, kHeight / 2);
  EXPECT_GT(centre.r, 100);
  EXPECT_LT(centre.g, 10);
  EXPECT_LT(centre.b, 10);
  ExpectNear(At(2, 2), {0, 0, 255}, 1, "corner shows the camera's background");
  EXPECT_GE(renderer->lastFrame().drawCalls, 1);
  EXPECT_EQ(renderer->lastFrame().triangles, 12);
}

// Three ways of not being drawn, each on the line through the middle of the view: behind the
// camera, a disabled component, and an inactive object. If one of them were drawn in front, the
// centre would not be plain sky.
TEST_F(GlRendererTest, BoxBehindTheCameraOrHiddenIsNotDrawn) {
  MakeCamera();
  MakeMesh(MeshKind::Box, {0, 0, -5}, Color::Red());
  MakeMesh(MeshKind::Box, {0, 0, 5}, Color::Red()).SetEnabled(false);
  MakeMesh(MeshKind::Sphere, {0, 0, 5}, Color::Red()).gameObject().SetActive(false);
  Draw();
  ExpectNear(At(kWidth / 2, kHeight / 2), {0, 0, 255}, 1, "centre");
}

TEST_F(GlRendererTest, NearerBoxHidesTheFartherOne) {
  MakeCamera();
  MakeMesh(MeshKind::Box, {0, 0, 4}, Color::Green());
  MakeMesh(MeshKind::Box, {0, 0, 8}, Color::Red(), {3, 3, 1});  // bigger, drawn in another batch
  Draw();
  const Rgb centre = At(kWidth / 2, kHeight / 2);
  EXPECT_GT(centre.g, 100);
  EXPECT_LT(centre.r, 10);
}

// The expected bytes are the colour times 255: 51, 153 and 204. The corner samples show that the
// image reaches the outermost pixels, and the box behind it must not show through.
TEST_F(GlRendererTest, FullScreenImageCoversEverythingWithItsColour) {
  MakeCamera();
  MakeMesh(MeshKind::Box, {0, 0, 5}, Color::Red());
  Canvas& canvas = MakeCanvas();
  MakeImage(canvas, {0, 0, kWidth, kHeight}, Color{0.2f, 0.6f, 0.8f, 1.f});
  Draw();
  for (auto [x, y] : {std::pair{0, 0}, {kWidth / 2, kHeight / 2}, {kWidth - 1, kHeight - 1}, {10, 100}})
    ExpectNear(At(x, y), {51, 153, 204}, 2, "image pixel");
}

// There is no camera here; canvases draw without one. The left sample lies under both canvases,
// the right one under the black parent and its child.
TEST_F(GlRendererTest, CanvasesDrawInSortingOrderAndChildrenOverParents) {
  Canvas& top = MakeCanvas(5);
  MakeImage(top, {0, 0, kWidth / 2, kHeight}, Color::Green());
  Canvas& bottom = MakeCanvas(0);  // created later, but sorted below
  MakeImage(bottom, {0, 0, kWidth, kHeight}, Color::Red());
  SceneObject& parent = MakeImage(bottom, {kWidth / 2, 0, kWidth / 2, kHeight}, Color::Black()).gameObject();
  auto& child = tw.scene().CreateObject("child", &parent.transform());
  auto& rt = child.AddComponent<RectTransform>();
  // Anchors at opposite corners with no size delta stretch the child over its whole parent, so
  // only drawing order decides which colour shows.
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
  // A black backdrop makes anything that leaks out of the viewport visible at the samples below.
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
    // Rows are children of the view, so their positions count from its corner at (40, 30). The red
    // row at {10, 10, 60, 20} lands on x 50 to 110 and y 40 to 60.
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
  // The green row spans y 80 to 110 and the viewport ends at 90, so 85 is inside and 95 is cut
  // away.
  ExpectNear(At(80, 95), {0, 0, 0}, 1, "its outside half");
  ExpectNear(At(80, 105), {0, 0, 0}, 1, "the row above the view");
  ExpectNear(At(20, 70), {0, 0, 0}, 1, "the row left of the view");
  ExpectNear(At(45, 35), {0, 0, 128}, 2, "the viewport's own background");
  // Clipping must not split the batch: backdrop, view and rows still go out together.
  EXPECT_EQ(renderer->lastFrame().drawCalls, 1);
}

// Both images are the same red, so the button state is the only difference. Equal channels show
// that the colour was drained, and the lower bound that the image is grey and not simply black.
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
  // Rounds to the nearest byte as an expected channel value: 0.93 gives 237, and at half strength
  // 0.465 gives 119.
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

  // An empty label must leave no glyphs behind, neither from the earlier layout nor from the
  // earlier frame.
  label.text.clear();
  Draw();
  EXPECT_EQ(CountBright(0, kWidth), 0);
}

TEST_F(GlRendererTest, ALostContextIsBuiltAgainAndDrawsTheSamePicture) {
  MakeCamera();
  MakeMesh(MeshKind::Box, {0, 0, 5}, Color::Red());
  Canvas& canvas = MakeCanvas();
  MakeImage(canvas, {0, 0, kWidth / 4, kHeight / 4}, Color::Green()).sprite = "era3";
  MakeLabel(canvas, {kWidth / 2, 0, kWidth / 2, kHeight / 2}, "LOST", 20);
  Draw();
  // A copy, because the next Draw writes into the same buffer.
  const std::vector<uint8_t> before = pixels;

  {
    // What Android does when the app comes back: the old context is gone and a new, empty one is current.
    OffscreenGl fresh(kWidth, kHeight);
    ASSERT_TRUE(fresh.ok()) << fresh.why();
    // Nothing made in the old context exists in the new one. The scene uses a mesh, a sprite and a
    // label so that the comparison covers the resources behind each of them.
    ASSERT_TRUE(renderer->Rebuild());
    Draw();
    EXPECT_EQ(pixels, before) << "the rebuilt renderer draws what the first context showed";
    // The new context dies at the end of this block, so the renderer has to let go of its objects
    // while that context is still there. The reset makes TearDown skip it.
    renderer->Shutdown();
    renderer.reset();
  }
}

TEST_F(GlRendererTest, LabelsThatAppearInLaterFramesShowLikeTheFirst) {
  // Each new string lands in rows of the text atlas below the earlier ones; only those rows are sent again.
  Canvas& canvas = MakeCanvas();
  MakeLabel(canvas, {0, 0, kWidth / 2, kHeight}, "AB", 30);
  Draw();
  // The reference for the first label: later uploads must leave exactly this many bright pixels in
  // the left half.
  const int leftBright = CountBright(0, kWidth / 2);
  EXPECT_GT(leftBright, 50);
  EXPECT_EQ(CountBright(kWidth / 2, kWidth), 0);

  for (const char* text : {"CD", "EF", "GH"}) {
    Text& right = MakeLabel(canvas, {kWidth / 2, 0, kWidth / 2, kHeight}, text, 40);
    Draw();
    EXPECT_GT(CountBright(kWidth / 2, kWidth), 50) << text << " is drawn in the frame it first appears";
    EXPECT_EQ(CountBright(0, kWidth / 2), leftBright) << "the first label keeps its glyphs";
    // Hidden before the next round, so the right half shows one string at a time and its count
    // cannot come from an older label.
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
  // Later bounds are fractions of this count, so it has to be large enough to mean something: a
  // quarter of 200 still leaves 50 pixels.
  ASSERT_GT(eights, 200);
  // 120 different strings are more than twice what the atlas holds, so it starts over during the
  // loop. Stale or missing glyphs would push a count out of the range from a quarter to double the
  // reference.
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

// The same label is aligned twice, so the second picture also shows that a change of alignment
// alone leads to a new layout. The strips of 40 pixels at either side are wide enough for the
// short text.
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

// This label has no canvas above it, so its rectangle of 4 by 2 and its font size of 1 are world
// units, seen through the camera. Red glyphs count as bright; the blue sky has no red.
TEST_F(GlRendererTest, WorldSpaceLabelFacesTheCamera) {
  MakeCamera();
  auto& o = tw.scene().CreateObject("gate value");
  o.transform().SetPosition({0, 0, 4});
  auto& rt = o.AddComponent<RectTransform>();
  rt.SetSizeDelta({4, 2});
  auto& label = o.AddComponent<Text>();
  label.text = "+5";
  label.fontSize = 1;
  label.color = Color::Red();
  label.alignment = TextAnchor::MiddleCenter;
  Draw();
  EXPECT_GT(CountBright(kWidth / 4, kWidth * 3 / 4), 30);
}

TEST_F(GlRendererTest, TwoHundredIdenticalBoxesStayWithinTheDrawCallBudget) {
  MakeCamera();
  // The boxes share one material object, which lets the renderer gather them into few draw calls.
  auto material = std::make_shared<Material>("crate", Color{0.8f, 0.5f, 0.2f, 1.f}, "checker");
  for (int i = 0; i < 200; ++i) {
    auto& o = tw.scene().CreateObject("crate");
    // A grid of 20 columns and 10 rows: x runs from -10 to 9 and y from -5 to 4, all at depth 20.
    o.transform().SetPosition({static_cast<float>(i % 20) - 10.f, static_cast<float>(i / 20) - 5.f, 20.f});
    auto& r = o.AddComponent<MeshRenderer>();
    r.SetSharedMaterial(material);
  }
  Draw();
  EXPECT_LE(renderer->lastFrame().drawCalls, 60);
  // 2400 triangles show that the low call count comes from batching and not from leaving boxes
  // out.
  EXPECT_EQ(renderer->lastFrame().triangles, 200 * 12);
}

TEST_F(GlRendererTest, CheckerTextureShowsTwoShades) {
  MakeCamera();
  MeshRenderer& wall = MakeMesh(MeshKind::Quad, {0, 0, 3}, Color::White(), {4, 4, 1});
  // Set through the material after the mesh was made; the renderer has to pick up the name when it
  // draws.
  wall.sharedMaterial()->mainTexture = "checker";
  Draw();
  int light = 0, dark = 0;
  for (int x = 40; x < 120; ++x) {
    const Rgb c = At(x, kHeight / 2);
    // Sky pixels beside the wall would otherwise be counted as the dark shade, since their red is
    // low.
    if (c.b > 200 && c.r < 50) continue;  // sky
    (c.r > 160 ? light : dark)++;
  }
  EXPECT_GT(light, 5);
  EXPECT_GT(dark, 5);
}

// The bones run along x at depth 5, and the last one carries the tip. The first half looks for the
// surface between bones, the second for the tip before and after it is scaled.
TEST_F(GlRendererTest, TubeFollowsItsBonesAndTheTipSwellsWithTheLastBone) {
  MakeCamera();
  auto& arm = tw.scene().CreateObject("arm");
  auto& tube = arm.AddComponent<TubeRenderer>();
  tube.SetSharedMaterial(std::make_shared<Material>("skin", Color::Red()));
  tube.startRadius = tube.endRadius = 0.1f;
  Transform* last = nullptr;
  for (float x : {-2.f, -1.f, 0.f, 1.f}) {
    auto& bone = tw.scene().CreateObject("bone", &arm.transform());
    bone.transform().SetPosition({x, 0, 5});
    tube.bones.push_back(&bone.transform());
    last = &bone.transform();
  }
  Draw();
  EXPECT_GT(At(kWidth / 2 - 20, kHeight / 2).r, 100) << "the tube between the bones";
  // 0.7 units above the tip: outside a 0.1 sphere, inside one swollen five times.
  const Vector3 above = tw.scene().FindObjectOfType<Camera>()->WorldToScreenPoint({1, 0.35f, 5});
  EXPECT_LT(At(static_cast<int>(above.x), static_cast<int>(above.y)).r, 10);
  // The tip radius becomes 0.1 * 5 = 0.5, which now covers the sample point 0.35 above the bone.
  last->SetLocalScale({5, 5, 5});
  Draw();
  EXPECT_GT(At(static_cast<int>(above.x), static_cast<int>(above.y)).r, 100);
}

TEST_F(GlRendererTest, ParticlesDrawAsOneCallPerSystem) {
  MakeCamera();
  auto& o = tw.scene().CreateObject("sparks");
  o.transform().SetPosition({0, 0, 5});
  auto& sparks = o.AddComponent<ParticleSystem>();
  sparks.burstCount = 30;
  // No steady emission and no speed: the particles come from the burst alone and stay at the
  // emitter, in the middle of the view.
  sparks.emissionRate = 0;
  sparks.startSpeed = 0;
  sparks.startSize = 1;
  sparks.startColor = Color::Red();
  sparks.Stop();  // it started playing when it was added, before the burst was set
  sparks.Clear();
  sparks.Play();
  Draw();
  ASSERT_GT(sparks.particleCount(), 0u);
  EXPECT_EQ(renderer->lastFrame().drawCalls, 1);
  // Each particle is a quad of two triangles. The count is read after the frame, so it matches
  // what was drawn.
  EXPECT_EQ(renderer->lastFrame().triangles, static_cast<int>(sparks.particleCount()) * 2);
  EXPECT_GT(At(kWidth / 2, kHeight / 2).r, 100);
}

TEST_F(GlRendererTest, ARendererStartedFromItsProgramCacheDrawsTheSamePicture) {
  MakeCamera();
  MakeMesh(MeshKind::Box, {0, 0, 5}, Color::Red());
  auto& canvas = MakeCanvas();
  MakeImage(canvas, UIRect{10, 10, 40, 30}, Color::Green());
  // The test does not create the shaders folder; writing the cache has to take care of that.
  const std::string cache = (tw.tempDir() / "shaders" / "programs.cache").string();
  const char* assets = std::getenv("FISTLINE_ASSETS");
  std::vector<std::vector<uint8_t>> pictures;
  // The first round begins without a cache file and can write one; the second starts with whatever
  // the first left.
  for (int start = 0; start < 2; ++start) {
    renderer->Shutdown();
    renderer = std::make_unique<gl::GlRenderer>(assets ? assets : "");
    // Has to come before Init, which is where the programs are made ready.
    renderer->SetProgramCache(cache);
    ASSERT_TRUE(renderer->Init()) << "start " << start;
    Draw();
    pictures.push_back(pixels);
  }
  GLint formats = 0;
  // A driver may offer no binary formats at all. Then no file is expected, but both starts must
  // still draw the same.
  glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats);
  if (formats > 0) {
    EXPECT_TRUE(std::filesystem::exists(cache)) << "the first start kept its programs";
  }
  EXPECT_EQ(pictures[0], pictures[1]);
  EXPECT_GT(At(kWidth / 2, kHeight / 2).r, 100);
  EXPECT_GT(At(20, 20).g, 200);
}

TEST_F(GlRendererTest, AFirstFrameLaidOutOnAWorkerWhileTheDriverWarmsUpDrawsTheSamePicture) {
  // The window's first frame: the interface is laid out (glyphs and all) on another thread while this one has
  // the driver build its pipelines; the picture is the one a plain Render makes.
  MakeCamera();
  // An opaque box, a half-transparent sphere, a see-through image and text: different kinds of
  // drawing, so the warm-up has more than one pipeline to prepare.
  MakeMesh(MeshKind::Box, {-1, 0, 5}, Color::Red());
  MakeMesh(MeshKind::Sphere, {1, 0, 5}, Color(0.f, 1.f, 0.f, 0.5f));
  Canvas& canvas = MakeCanvas();
  MakeImage(canvas, UIRect{0, 0, kWidth, kHeight}, Color(0.f, 0.f, 0.f, 0.25f));
  MakeLabel(canvas, {0, 0, kWidth, kHeight / 3}, "TAP", 30);
  Draw();
  const std::vector<uint8_t> plain = pixels;

  renderer->WarmUp();
  int w = 0, h = 0;
  // Read without drawing again, so the picture is whatever the warm-up left behind.
  ASSERT_TRUE(renderer->ReadPixels(pixels, w, h));
  EXPECT_EQ(pixels, plain) << "the warm-up draws nothing that shows";

  renderer->Shutdown();
  const char* assets = std::getenv("FISTLINE_ASSETS");
  renderer = std::make_unique<gl::GlRenderer>(assets ? assets : "");
  ASSERT_TRUE(renderer->Init());
  // The world steps before the thread starts, so nothing here changes the scene while the worker
  // reads it.
  tw.Frame();
  std::thread layout([&] { renderer->PrepareInterface(tw.scene()); });
  // Runs on this thread, where the GL context is current, while the worker lays out the interface.
  renderer->WarmUp();
  // Render uses the prepared layout, so the worker must have finished before it starts.
  layout.join();
  renderer->Render(tw.scene(), kWidth, kHeight);
  ASSERT_TRUE(renderer->ReadPixels(pixels, w, h));
  EXPECT_EQ(pixels, plain);
}

// A layout prepared ahead is used up by the next Render. If it were kept, the second picture would
// still show the label in its old place.
TEST_F(GlRendererTest, APreparedLayoutServesOneRenderOnly) {
  Canvas& canvas = MakeCanvas();
  Text& label = MakeLabel(canvas, {0, 0, kWidth / 2, kHeight}, "AB", 30);
  tw.Frame();
  renderer->PrepareInterface(tw.scene());
  renderer->Render(tw.scene(), kWidth, kHeight);
  int w = 0, h = 0;
  ASSERT_TRUE(renderer->ReadPixels(pixels, w, h));
  EXPECT_GT(CountBright(0, kWidth / 2), 50);

  // Laid out again for the next frame: the label moved to the right half.
  label.rectTransform().SetAnchoredPosition({kWidth / 2.f, 0.f});
  // Draw prepares nothing in advance, so Render has to lay the interface out itself. The label is
  // 80 wide and moved by 80, which puts it wholly in the right half.
  Draw();
  EXPECT_EQ(CountBright(0, kWidth / 2), 0);
  EXPECT_GT(CountBright(kWidth / 2, kWidth), 50);
}

// After a shutdown, rendering does nothing and reports no draw calls, and reading back fails
// through its return value. TearDown shuts the renderer down once more, so repeated calls have to
// be accepted.
TEST_F(GlRendererTest, ShutdownStopsDrawingAndReadingBack) {
  renderer->Shutdown();
  renderer->Render(tw.scene(), kWidth, kHeight);
  EXPECT_EQ(renderer->lastFrame().drawCalls, 0);
  int w = 0, h = 0;
  EXPECT_FALSE(renderer->ReadPixels(pixels, w, h));
  renderer->Shutdown();  // twice is harmless
}

}  // namespace
