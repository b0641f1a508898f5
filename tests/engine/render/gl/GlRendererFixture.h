/*
 * Gives renderer tests a small world, an offscreen GL context and a renderer, and lets them judge
 * the result by its pixels. A test builds its scene with the Make helpers, calls Draw to step the
 * world, render and read back, then samples the picture with At or CountBright. Both samplers read
 * the buffer that the latest Draw filled, so they mean nothing before it. Without a usable GL
 * context the tests are skipped instead of failing.
 */
#pragma once
// The renderer tests' fixture: a headless world drawn by a real GL renderer into an offscreen context, with
// helpers that build cameras, meshes and canvases and read the picture back.
#include "OffscreenGl.h"

#include "engine/ComponentApi.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/gl/GlRenderer.h"
#include "engine/render/SpriteRecipe.h"
#include "engine/ui/UI.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace render_testing {

using namespace engine;
using testing_support::TestWorld;

inline constexpr int kWidth = 160;
inline constexpr int kHeight = 120;
inline const Color kSky{0.f, 0.f, 1.f, 1.f};
inline const Color kEraTint{0.93f, 0.75f, 0.25f, 1.f};

// The pictures these tests draw: a white "hand" and "era3", the hand tinted.
inline std::shared_ptr<const SpriteSheet> TestSprites() {
  auto sheet = std::make_shared<SpriteSheet>();
  SpriteRecipe hand;
  hand.name = "hand";
  // The box below has its centre at 16 and half size 16, so it fills the 32 x 32 picture from edge
  // to edge and any sample inside it is white.
  hand.width = hand.height = 32;
  SpriteShape palm;
  palm.kind = SpriteShape::Kind::Box;
  palm.center = {16, 16};
  palm.half = {16, 16};
  hand.layers.push_back({Color::White(), {palm}, {}, 0});
  sheet->sprites.push_back(hand);
  SpriteRecipe era;
  era.name = "era3";
  // This recipe has no layers of its own; it names the picture it borrows and adds a tint.
  era.of = "hand";
  era.tint = kEraTint;
  sheet->sprites.push_back(era);
  return sheet;
}

// Plain ints, so channels can be subtracted without wrapping and print as numbers in a failure
// message.
struct Rgb {
  int r, g, b;
};

class GlRendererTest : public testing::Test {
 protected:
  void SetUp() override {
    // Skipping leaves SetUp at once with the renderer still null. TearDown runs even then, hence
    // its null check.
    if (!gl.ok()) GTEST_SKIP() << "no offscreen GL ES 3 context: " << gl.why();
    tw.world().screenWidth = kWidth;
    tw.world().screenHeight = kHeight;
    tw.EmptyScene();
    // getenv gives null for an unset variable, which must not reach a string parameter; the empty
    // string stands in for it.
    const char* assets = std::getenv("FISTLINE_ASSETS");
    renderer = std::make_unique<gl::GlRenderer>(assets ? assets : "", TestSprites());
    ASSERT_TRUE(renderer->Init());
  }
  void TearDown() override {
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
    // A material per mesh, so changing one mesh's colour or texture leaves the others alone.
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
    // With both anchors on the same point the size delta is the full size. A rectangle {40, 30,
    // 80, 60} covers x 40 to 120 and y 30 to 90.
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

  // The world steps before rendering so the picture shows its current state. A failed ASSERT here
  // leaves only this helper; the calling test goes on.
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
    // Four bytes a pixel, rows packed without gaps: At(2, 1) starts at byte (160 + 2) * 4 = 648.
    // Alpha is dropped.
    const uint8_t* p = &pixels[(static_cast<size_t>(y) * kWidth + x) * 4];
    return {p[0], p[1], p[2]};
  }
  // Counts over the full height for columns x0 up to but not including x1, so neighbouring ranges
  // share no pixel. Only red is tested: white or red glyphs count, the blue background does not.
  int CountBright(int x0, int x1) const {
    int n = 0;
    for (int y = 0; y < kHeight; ++y)
      for (int x = x0; x < x1; ++x)
        if (At(x, y).r > 128) ++n;
    return n;
  }

  // Members are destroyed in reverse order, so the context declared first outlives the renderer
  // that uses it.
  OffscreenGl gl{kWidth, kHeight};
  TestWorld tw;
  std::unique_ptr<gl::GlRenderer> renderer;
  std::vector<uint8_t> pixels;
};

inline void ExpectNear(Rgb actual, Rgb expected, int tolerance, const char* where) {
  EXPECT_NEAR(actual.r, expected.r, tolerance) << where;
  EXPECT_NEAR(actual.g, expected.g, tolerance) << where;
  EXPECT_NEAR(actual.b, expected.b, tolerance) << where;
}
}  // namespace render_testing
