#pragma once
// Draws a Scene with OpenGL ES 3.0: the main camera's 3D view (mesh renderers, tube renderers, world-space
// text, particles) and then every screen-space canvas on top.
//
// Contract:
//  - The constructor starts drawing the surface textures on a worker thread (no GL), and SetSprites() (or a
//    sheet given to the constructor) the sprite atlas, so that work overlaps the opening of the window and
//    its context.
//  - Init() is called once, after a GL ES 3.0 context has been made current on the calling thread. It
//    loads or builds the shader programs (from the program cache file when one is set and holds them for
//    this driver; a build writes them there), waits for the sprite atlas and uploads it, and opens the font
//    faces. It returns false (after one log line naming what failed) when any of that fails; the renderer
//    then draws nothing.
//  - SetSprites(), SetAssetsDirectory() and SetProgramCache() take effect at the next Init().
//  - Render() draws one frame of `scene` into the current framebuffer of size width x height pixels. It
//    only reads the scene (meshes and glyphs it builds are cached inside the renderer), so it may be called
//    at any point after the frame's end-of-frame step.
//  - PrepareInterface() does the CPU half of the next Render() of `scene`: it lays out the interface and
//    rasterizes its new glyphs into the text atlas, and touches no GL. WarmUp() has the driver build the code
//    of the pipelines a frame draws with, drawing nothing visible. Neither touches what the other uses, so the
//    first frame runs them on two threads at once (the scene is built and laid out on a worker while the GL
//    thread warms up); any other call waits for both. The next Render() of that scene uses the prepared
//    layout, so nothing may change the scene between the two.
//  - lastFrame() reports the GL draw calls and triangles of the latest Render().
//  - ReadPixels() reads back the current framebuffer as tightly packed RGBA8, rows bottom to top (GL order).
//  - Shutdown() frees every GL object while the context is still current; it is safe to call twice and the
//    destructor does not touch GL (the context may be gone by then).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Scene;
struct SpriteSheet;
}

namespace engine::gl {

class GlRenderer {
 public:
  struct FrameStats {
    int drawCalls = 0;
    int triangles = 0;
  };

  // `assetsDirectory` holds fonts/DejaVuSans.ttf; empty = "assets" in the working directory (the program
  // finds the folder once and hands it down). Without the font the renderer still draws everything but text
  // (and logs one line). `sprites` are the interface's pictures (null: only the renderer's own two); an
  // image naming any other sprite draws as a plain rectangle.
  explicit GlRenderer(std::string assetsDirectory = {}, std::shared_ptr<const SpriteSheet> sprites = nullptr);
  ~GlRenderer();
  GlRenderer(const GlRenderer&) = delete;
  GlRenderer& operator=(const GlRenderer&) = delete;

  // The interface's pictures (see the constructor), painted on a worker from now on; takes effect at the next
  // Init().
  void SetSprites(std::shared_ptr<const SpriteSheet> sprites);
  // Where fonts/ is; empty keeps the constructor's choice.
  void SetAssetsDirectory(std::string assetsDirectory);
  // The file that keeps the linked programs between runs (see ProgramCache); empty: always build them.
  void SetProgramCache(std::string path);

  bool Init();
  void PrepareInterface(engine::Scene& scene);
  void WarmUp();
  void Render(engine::Scene& scene, int width, int height);
  FrameStats lastFrame() const;
  bool ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height);
  void Shutdown();
  // The GL context was lost and a new one is current (Android hands the app a new one when it comes back):
  // every GL name held belongs to the dead context. Lets go of them (deleting names the new context does not
  // know touches nothing) and builds programs, buffers and textures again. False as Init() is.
  bool Rebuild();

 private:
  // Forgets every GL object; deletes them only while their context lives.
  void Release(bool contextAlive);
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace engine::gl
