#pragma once
// The game in a window: an SDL2 window with an OpenGL ES 3.0 context, the GL renderer, and the frame loop that
// feeds SDL events to the world's input, runs Engine::Frame with the real seconds since the previous frame,
// draws the active scene and presents it, then sleeps until the next frame is due.
//
// Contract:
// - DisplayAvailable() is true when a display can be used: on desktops DISPLAY or WAYLAND_DISPLAY is set and
//   SDL's video subsystem starts. When it is true the subsystem stays started for the next Open() (which
//   takes it over, so Close() leaves nothing open); ReleaseDisplayProbe() stops it when no window follows.
// - Open() makes the window (portrait and fitting the desktop unless a size is given), the context (vsync off,
//   so the loop paces itself) and the renderer. It returns false after one log line naming what failed.
// - Run() loops until the window is closed, Escape is pressed, the world asks to quit, `stop` is set or a hook
//   says stop. Each frame: events (pointer, keys, focus and background mapped to Engine::ApplicationPause),
//   the hook, Engine::Frame, Render, swap, then a sleep so frames come at the world's targetFrameRate (read
//   each frame, since the game sets it). While the app is in the background no frame runs.
// - A lost GL context (SDL's render-reset events; Android hands the app a new context when it comes back)
//   builds the renderer again on the context that is current, before the next frame is drawn.
// - The first frame's Engine::Frame runs on a worker thread (joined before that frame is drawn) while this
//   thread warms the driver up: the worker is handed the world and the layout of the frame's interface, this
//   thread only the renderer's warm-up (RunSideBySide, see Engine.h on threads); every later frame runs on the
//   thread that called Run(). Game code in that first frame must not call the window or GL, which nothing
//   above engine/ does.
// - The world's screen size follows the drawable size of the window, before each frame.
// - Close() (also run by the destructor) frees the renderer's GL objects while the context is current, then
//   the context and the window.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Engine;
struct SpriteSheet;

struct WindowOptions {
  std::string title = "Fistline";
  int width = 0;  // 0: a portrait window that fits the desktop
  int height = 0;
  // Where the renderer finds fonts/; empty: "assets" in the working directory.
  std::string assetsDirectory;
  // The interface's pictures; null: only the renderer's own plain block and particle dot.
  std::shared_ptr<const SpriteSheet> sprites;
  // The renderer's program cache file (see gl::ProgramCache); empty: shaders are built at every start.
  std::string programCachePath;
};

struct LoopHooks {
  // Before each frame, with the real seconds since the loop began; true ends the loop.
  std::function<bool(double loopSeconds)> beforeFrame;
  // After each frame is presented, with its number (1 for the first); true ends the loop.
  std::function<bool(uint64_t frame)> framePresented;
  // A game controller came or went.
  std::function<void()> devicesChanged;
  // The app went to the background (true) or came back (false), before the world hears of the pause.
  std::function<void(bool background)> backgroundChanged;
  // After each presented frame: its GL draw calls and the seconds its work took (events, update, render and
  // swap; not the wait for the next frame).
  std::function<void(int drawCalls, double workSeconds)> frameMeasured;
};

struct LoopStats {
  uint64_t frames = 0;
  double seconds = 0;
  int lastDrawCalls = 0;
};

class SdlApp {
 public:
  SdlApp();
  ~SdlApp();
  SdlApp(const SdlApp&) = delete;
  SdlApp& operator=(const SdlApp&) = delete;

  static bool DisplayAvailable();
  static void ReleaseDisplayProbe();

  bool Open(const WindowOptions& options);
  void Close();
  bool isOpen() const;

  LoopStats Run(Engine& world, const LoopHooks& hooks, const std::atomic<bool>& stop);

  int pixelWidth() const;
  int pixelHeight() const;
  // The last presented picture as RGBA8, rows bottom to top.
  bool ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace engine
