// The renderer's life: a lost context, the program cache, the warm-up worker, prepared layouts, shutdown.
#include "GlRendererFixture.h"

#include <GLES3/gl3.h>

#include <filesystem>
#include <thread>

using namespace render_testing;

namespace {

TEST_F(GlRendererTest, ALostContextIsBuiltAgainAndDrawsTheSamePicture) {
  MakeCamera();
  MakeMesh(MeshKind::Box, {0, 0, 5}, Color::Red());
  Canvas& canvas = MakeCanvas();
  MakeImage(canvas, {0, 0, kWidth / 4, kHeight / 4}, Color::Green()).sprite = "era3";
  MakeLabel(canvas, {kWidth / 2, 0, kWidth / 2, kHeight / 2}, "LOST", 20);
  Draw();
  const std::vector<uint8_t> before = pixels;

  {
    // What Android does when the app comes back: the old context is gone and a new, empty one is current.
    OffscreenGl fresh(kWidth, kHeight);
    ASSERT_TRUE(fresh.ok()) << fresh.why();
    ASSERT_TRUE(renderer->Rebuild());
    Draw();
    EXPECT_EQ(pixels, before) << "the rebuilt renderer draws what the first context showed";
    renderer->Shutdown();
    renderer.reset();
  }
}

TEST_F(GlRendererTest, ARendererStartedFromItsProgramCacheDrawsTheSamePicture) {
  MakeCamera();
  MakeMesh(MeshKind::Box, {0, 0, 5}, Color::Red());
  auto& canvas = MakeCanvas();
  MakeImage(canvas, UIRect{10, 10, 40, 30}, Color::Green());
  const std::string cache = (tw.tempDir() / "shaders" / "programs.cache").string();
  const char* assets = std::getenv("FISTLINE_ASSETS");
  std::vector<std::vector<uint8_t>> pictures;
  for (int start = 0; start < 2; ++start) {
    renderer->Shutdown();
    renderer = std::make_unique<gl::GlRenderer>(assets ? assets : "");
    renderer->SetProgramCache(cache);
    ASSERT_TRUE(renderer->Init()) << "start " << start;
    Draw();
    pictures.push_back(pixels);
  }
  GLint formats = 0;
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
  MakeMesh(MeshKind::Box, {-1, 0, 5}, Color::Red());
  MakeMesh(MeshKind::Sphere, {1, 0, 5}, Color(0.f, 1.f, 0.f, 0.5f));
  Canvas& canvas = MakeCanvas();
  MakeImage(canvas, UIRect{0, 0, kWidth, kHeight}, Color(0.f, 0.f, 0.f, 0.25f));
  MakeLabel(canvas, {0, 0, kWidth, kHeight / 3}, "TAP", 30);
  Draw();
  const std::vector<uint8_t> plain = pixels;

  renderer->WarmUp();
  int w = 0, h = 0;
  ASSERT_TRUE(renderer->ReadPixels(pixels, w, h));
  EXPECT_EQ(pixels, plain) << "the warm-up draws nothing that shows";

  renderer->Shutdown();
  const char* assets = std::getenv("FISTLINE_ASSETS");
  renderer = std::make_unique<gl::GlRenderer>(assets ? assets : "");
  ASSERT_TRUE(renderer->Init());
  tw.Frame();
  std::thread layout([&] { renderer->PrepareInterface(tw.scene()); });
  renderer->WarmUp();
  layout.join();
  renderer->Render(tw.scene(), kWidth, kHeight);
  ASSERT_TRUE(renderer->ReadPixels(pixels, w, h));
  EXPECT_EQ(pixels, plain);
}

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
  Draw();
  EXPECT_EQ(CountBright(0, kWidth / 2), 0);
  EXPECT_GT(CountBright(kWidth / 2, kWidth), 50);
}

TEST_F(GlRendererTest, ShutdownStopsDrawingAndReadingBack) {
  renderer->Shutdown();
  renderer->Render(tw.scene(), kWidth, kHeight);
  EXPECT_EQ(renderer->lastFrame().drawCalls, 0);
  int w = 0, h = 0;
  EXPECT_FALSE(renderer->ReadPixels(pixels, w, h));
  renderer->Shutdown();  // twice is harmless
}

}  // namespace
