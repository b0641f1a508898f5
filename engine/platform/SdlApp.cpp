#include "engine/platform/SdlApp.h"

#include "engine/core/Log.h"
#include "engine/core/ThreadHandOff.h"
#include "engine/core/Engine.h"
#include "engine/platform/SdlEventRouter.h"
#include "engine/render/gl/GlRenderer.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>

namespace engine {

namespace {

using WallClock = std::chrono::steady_clock;

bool EnvSet(const char* name) {
  const char* v = std::getenv(name);
  return v && *v;
}

// A phone-shaped window: 9:16, as tall as the desktop comfortably allows.
void FitPortrait(int& width, int& height) {
  SDL_Rect usable{0, 0, 720, 1280};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) SDL_GetDisplayBounds(0, &usable);
  height = std::max(320, usable.h * 9 / 10);
  width = height * 9 / 16;
  if (width > usable.w * 9 / 10) {
    width = std::max(180, usable.w * 9 / 10);
    height = width * 16 / 9;
  }
}

void SetContextAttributes() {
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
}

// The renderer's two halves that the first frame runs at once, each a view that can do only its half: the
// interface's layout touches no GL and nothing of the warm-up's (GlRenderer's contract), the warm-up only GL.
class InterfaceLayout {
 public:
  explicit InterfaceLayout(gl::GlRenderer& renderer) : renderer_(renderer) {}
  void Prepare(Scene& scene) { renderer_.PrepareInterface(scene); }

 private:
  gl::GlRenderer& renderer_;
};

class PipelineWarmUp {
 public:
  explicit PipelineWarmUp(gl::GlRenderer& renderer) : renderer_(renderer) {}
  static void Run(PipelineWarmUp& self) { self.renderer_.WarmUp(); }

 private:
  gl::GlRenderer& renderer_;
};

// What the first frame's worker is handed: the engine instance, whose frame builds the first scene, and the
// layout of that scene's interface. The window's thread keeps nothing of the instance meanwhile.
struct FirstFrameBuild {
  Engine& world;
  double realSeconds;
  InterfaceLayout layout;

  static void Run(FirstFrameBuild& build) {
    build.world.Frame(build.realSeconds);
    if (Scene* scene = build.world.scenes().active()) build.layout.Prepare(*scene);
  }
};

}  // namespace

struct SdlApp::State {
  bool video = false;
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  gl::GlRenderer renderer;
  bool rendererReady = false;
  SdlEventRouter router;

  // The first frame builds its scene and lays out its interface on a worker while this thread has the driver
  // build the code of the frame's pipelines: two costs of a few milliseconds each that only the start pays.
  void FirstFrame(Engine& world, double realSeconds) {
    FirstFrameBuild build{world, realSeconds, InterfaceLayout(renderer)};
    PipelineWarmUp warmUp(renderer);
    RunSideBySide(&FirstFrameBuild::Run, build, &PipelineWarmUp::Run, warmUp);
  }

  // Android made a new context current behind SDL's window (the old one and every GL object in it are gone).
  void RebuildRenderer() {
    if (SDL_GLContext current = SDL_GL_GetCurrentContext()) context = current;
    else SDL_GL_MakeCurrent(window, context);
    rendererReady = renderer.Rebuild();
    if (!rendererReady) Log::Error("Window: the renderer did not start again after the GL context was lost (see above)");
  }

  PointerSpace Space() const {
    PointerSpace s;
    SDL_GetWindowSize(window, &s.windowWidth, &s.windowHeight);
    SDL_GL_GetDrawableSize(window, &s.pixelWidth, &s.pixelHeight);
    return s;
  }
};

SdlApp::SdlApp() : state_(std::make_unique<State>()) {}

SdlApp::~SdlApp() { Close(); }

namespace {
// The video subsystem DisplayAvailable started, kept for the window that usually follows: connecting to the
// display is a good part of the start-up, so it is done once (SDL counts the subsystem's users).
bool gVideoKeptFromProbe = false;
}  // namespace

bool SdlApp::DisplayAvailable() {
#if !defined(__ANDROID__)
  if (!EnvSet("DISPLAY") && !EnvSet("WAYLAND_DISPLAY")) return false;
#endif
  if (gVideoKeptFromProbe) return true;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
  gVideoKeptFromProbe = true;
  return true;
}

void SdlApp::ReleaseDisplayProbe() {
  if (!gVideoKeptFromProbe) return;
  gVideoKeptFromProbe = false;
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool SdlApp::Open(const WindowOptions& options) {
  State& s = *state_;
  if (s.window) return true;
  // The atlas is painted on a worker while the window and its context open.
  s.renderer.SetSprites(options.sprites);
  // One pointer: touches are handled as fingers, so SDL must not also turn them into mouse clicks (nor the
  // mouse into touches).
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    Log::Error("Window: SDL video does not start ({}); run with --headless without a display", SDL_GetError());
    return false;
  }
  s.video = true;
  // The window holds its own reference now; the probe's would only keep the display open after Close.
  ReleaseDisplayProbe();
  int width = options.width, height = options.height;
  if (width <= 0 || height <= 0) FitPortrait(width, height);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
#if defined(__ANDROID__)
  flags |= SDL_WINDOW_FULLSCREEN;
#endif
  SetContextAttributes();
  s.window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
  if (s.window) s.context = SDL_GL_CreateContext(s.window);
  if (!s.context) {
    // Some desktop drivers give ES contexts only through EGL.
    const std::string first = SDL_GetError();
    if (s.window) SDL_DestroyWindow(s.window);
    s.window = nullptr;
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    SDL_SetHint(SDL_HINT_OPENGL_ES_DRIVER, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0) {
      SetContextAttributes();
      s.window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                  flags);
      if (s.window) s.context = SDL_GL_CreateContext(s.window);
    } else {
      s.video = false;
    }
    if (!s.context) {
      Log::Error("Window: no OpenGL ES 3.0 context ({}; through EGL: {}); run with --headless", first, SDL_GetError());
      Close();
      return false;
    }
  }
  SDL_GL_MakeCurrent(s.window, s.context);
  // The loop paces frames to the game's target frame rate itself.
  SDL_GL_SetSwapInterval(0);
  s.renderer.SetAssetsDirectory(options.assetsDirectory);
  s.renderer.SetProgramCache(options.programCachePath);
  s.rendererReady = s.renderer.Init();
  if (!s.rendererReady) {
    Log::Error("Window: the renderer could not start (see above); run with --headless");
    Close();
    return false;
  }
  return true;
}

void SdlApp::Close() {
  State& s = *state_;
  if (s.context) {
    SDL_GL_MakeCurrent(s.window, s.context);
    s.renderer.Shutdown();
    SDL_GL_DeleteContext(s.context);
    s.context = nullptr;
  }
  s.rendererReady = false;
  if (s.window) SDL_DestroyWindow(s.window);
  s.window = nullptr;
  if (s.video) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  s.video = false;
}

bool SdlApp::isOpen() const { return state_->window != nullptr; }

int SdlApp::pixelWidth() const {
  int w = 0, h = 0;
  if (state_->window) SDL_GL_GetDrawableSize(state_->window, &w, &h);
  return w;
}

int SdlApp::pixelHeight() const {
  int w = 0, h = 0;
  if (state_->window) SDL_GL_GetDrawableSize(state_->window, &w, &h);
  return h;
}

bool SdlApp::ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) {
  if (!state_->rendererReady) return false;
  return state_->renderer.ReadPixels(rgba, width, height);
}

LoopStats SdlApp::Run(Engine& world, const LoopHooks& hooks, const std::atomic<bool>& stop) {
  State& s = *state_;
  LoopStats stats;
  if (!s.window) return stats;
  const WallClock::time_point begin = WallClock::now();
  WallClock::time_point previous = begin;
  WallClock::time_point due = begin;
  bool first = true;
  bool quit = false;
  while (!quit) {
    // A frame's work starts with its events.
    const WallClock::time_point workBegan = WallClock::now();
    PointerSpace space = s.Space();
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
      const RoutedEvent routed = s.router.Route(event, world.input(), space);
      if (routed.quit) quit = true;
      if (routed.resized) space = s.Space();
      if (routed.devicesChanged && hooks.devicesChanged) hooks.devicesChanged();
      if (routed.backgroundChanged && hooks.backgroundChanged) hooks.backgroundChanged(*routed.backgroundChanged);
      if (routed.pauseChanged) world.ApplicationPause(*routed.pauseChanged);
      if (routed.renderReset) s.RebuildRenderer();
    }
    if (quit || stop.load() || world.quitRequested) break;
    if (s.router.background()) {
      // Nothing is drawn behind another app; wake up for the event that brings the game back.
      SDL_WaitEventTimeout(nullptr, 100);
      previous = due = WallClock::now();
      continue;
    }
    const WallClock::time_point now = WallClock::now();
    if (hooks.beforeFrame && hooks.beforeFrame(std::chrono::duration<double>(now - begin).count())) break;
    const int fps = world.targetFrameRate > 0 ? world.targetFrameRate : 60;
    // The first frame has no previous one; it counts as one frame's worth of time.
    const double realSeconds = first ? 1.0 / fps : std::chrono::duration<double>(now - previous).count();
    previous = now;
    world.screenWidth = std::max(1, space.pixelWidth);
    world.screenHeight = std::max(1, space.pixelHeight);
    if (first) s.FirstFrame(world, realSeconds);
    else world.Frame(realSeconds);
    first = false;
    if (Scene* scene = world.scenes().active(); scene && s.rendererReady) {
      s.renderer.Render(*scene, world.screenWidth, world.screenHeight);
      stats.lastDrawCalls = s.renderer.lastFrame().drawCalls;
    }
    SDL_GL_SwapWindow(s.window);
    ++stats.frames;
    if (hooks.frameMeasured)
      hooks.frameMeasured(stats.lastDrawCalls, std::chrono::duration<double>(WallClock::now() - workBegan).count());
    if (hooks.framePresented && hooks.framePresented(stats.frames)) break;
    // Pacing: frames are due every 1/fps seconds; a loop that fell behind starts counting again from now
    // instead of rushing to catch up.
    const auto period = std::chrono::duration_cast<WallClock::duration>(std::chrono::duration<double>(1.0 / fps));
    due += period;
    const WallClock::time_point after = WallClock::now();
    if (due < after - period) due = after;
    std::this_thread::sleep_until(due);
  }
  stats.seconds = std::chrono::duration<double>(WallClock::now() - begin).count();
  return stats;
}

}  // namespace engine
