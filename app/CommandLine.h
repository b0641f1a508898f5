#pragma once
// The program's command line. Bad values stop the program with a message naming the option and what
// was expected.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace app {

struct Options {
  bool headless = false;
  std::string savePath;    // empty: the default location
  std::string eventsPath;  // empty: beside the save file
  std::string inputPath;   // empty: no script
  std::string assetsPath;  // empty: found beside the program
  std::optional<double> seconds;
  uint64_t seed = 0;
  bool seedGiven = false;
  int screenWidth = 1080;
  int screenHeight = 1920;
  bool screenGiven = false;
  // The autopilot plays (headless), and stops after `levels` completed levels when given.
  bool autoplay = false;
  std::optional<int> levels;
  // With autoplay: a level still being played this many seconds after its tap stops the run (exit 1).
  std::optional<double> levelLimit;
  // With autoplay: per level, the simulation speed, the busiest frame and the memory, on stderr.
  bool measure = false;
  // With measure: every frame of the run, a line each, written to this file.
  std::string frameLogPath;
  // Print the time from program start to the first presented frame, then exit (windowed runs).
  bool measureStartup = false;
  // At the end of a windowed run, print the most draw calls of a frame and the median and longest frame work.
  bool measureFrames = false;
  // Windowed: every drawn frame, the screen boxes of the labels out in the world, appended to this file.
  std::string labelBoxesPath;
};

struct ParseOutcome {
  Options options;
  bool exit = false;  // --help printed, or an error
  int exitCode = 0;
};

// `prefFolder`, asked only when no --save is given, is the platform's folder for the app's own files (with a
// trailing slash; empty when it has none): the save file goes there.
ParseOutcome ParseCommandLine(int argc, char** argv, const std::function<std::string()>& prefFolder = {});

// "WxH" with both sides whole numbers from 1 to 16384.
bool ParseScreenSize(const std::string& text, int& width, int& height);

// save.db in `prefFolder` when there is one; else $XDG_DATA_HOME/fistline/save.db, else
// ~/.local/share/fistline/save.db (./fistline-save.db without HOME).
std::string DefaultSavePath(const std::string& prefFolder = {});
// events.jsonl in the save file's folder.
std::string DefaultEventsPath(const std::string& savePath);

}  // namespace app
