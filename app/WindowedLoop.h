#pragma once
// The game in a window: opens the window and the audio device, installs the mixer as the world's backend
// (before any scene is built, so every voice lands on the real mixer), and runs the paced frame loop. Rumble
// haptics are installed once the first frame is presented (until then Haptics::Play has no backend and does
// nothing, as nothing can have been touched).
// The --input script feeds the same input the window's events do, at real seconds since the loop began.
#include "HeadlessLoop.h"

#include <atomic>
#include <memory>
#include <optional>
#include <string>

namespace engine {
class Engine;
struct SpriteSheet;
}

namespace app {

struct Options;

class WindowedLoop {
 public:
  WindowedLoop();
  ~WindowedLoop();
  WindowedLoop(const WindowedLoop&) = delete;
  WindowedLoop& operator=(const WindowedLoop&) = delete;

  // A display the program can open a window on (DISPLAY or WAYLAND_DISPLAY set and SDL video starts).
  static bool DisplayPresent();

  // False (after a log line) when the window cannot be opened. A missing audio device only silences the game.
  // `assets` is the assets folder (its fonts are the labels'); `programCache` the file where the renderer
  // keeps its compiled shaders between runs (empty: none); `sprites` the interface's pictures.
  bool Open(engine::Engine& world, const Options& options, const std::string& assets, const std::string& programCache,
            std::shared_ptr<const engine::SpriteSheet> sprites);
  // --label-boxes: from the first frame on, each drawn frame's labels out in the world and their boxes on
  // screen are appended to `path` (see the README). False when the file cannot be opened for appending.
  bool OpenLabelLog(const std::string& path, const std::string& assets);
  // Until the window closes, Escape, a quit (the game's or the script's), the time limit or `stopRequested`.
  // With measureStartup it ends after the first presented frame and prints how long the program took to get
  // there. With measureFrames it prints, at the end, the most GL draw calls of one frame and the median and
  // longest frame work in milliseconds. Returns the exit code.
  int Run(engine::Engine& world, ScriptPlayer* script, std::optional<double> seconds,
          const std::atomic<bool>& stopRequested, bool measureStartup, bool measureFrames = false);
  // Closes the devices; the world's backends are put back to silent ones first.
  void Close(engine::Engine& world);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace app
