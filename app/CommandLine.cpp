#include "CommandLine.h"

#include <CLI/CLI.hpp>
#include <cstdlib>
#include <filesystem>
#include <iostream>

namespace app {

bool ParseScreenSize(const std::string& text, int& width, int& height) {
  const auto x = text.find_first_of("xX");
  if (x == std::string::npos || x == 0 || x + 1 >= text.size()) return false;
  auto whole = [](const std::string& s, int& out) {
    if (s.empty() || s.size() > 5) return false;
    for (char c : s)
      if (c < '0' || c > '9') return false;
    out = std::stoi(s);
    return out >= 1 && out <= 16384;
  };
  return whole(text.substr(0, x), width) && whole(text.substr(x + 1), height);
}

std::string DefaultSavePath(const std::string& prefFolder) {
  namespace fs = std::filesystem;
  if (!prefFolder.empty()) return (fs::path(prefFolder) / "save.db").string();
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return (fs::path(xdg) / "fistline" / "save.db").string();
  if (const char* home = std::getenv("HOME"); home && *home)
    return (fs::path(home) / ".local" / "share" / "fistline" / "save.db").string();
  return "fistline-save.db";
}

std::string DefaultEventsPath(const std::string& savePath) {
  namespace fs = std::filesystem;
  const fs::path folder = fs::path(savePath).parent_path();
  return (folder / "events.jsonl").string();
}

ParseOutcome ParseCommandLine(int argc, char** argv, const std::function<std::string()>& prefFolder) {
  ParseOutcome out;
  Options& o = out.options;
  CLI::App cli{"Fistline: punch your way down the track."};
  cli.add_flag("--headless", o.headless, "Run without a window (no display needed)");
  cli.add_option("--save", o.savePath, "Save file (SQLite); default $XDG_DATA_HOME/fistline/save.db");
  cli.add_option("--events", o.eventsPath, "Event log (JSON lines); default beside the save file");
  cli.add_option("--input", o.inputPath, "Scripted input: '<seconds> <action> [args]' per line");
  cli.add_flag("--autoplay", o.autoplay,
               "The autopilot plays, through the same input as a finger (runs without a window); prints a JSON "
               "summary line at the end");
  int levels = 0;
  auto* levelsOpt = cli.add_option("--levels", levels, "With --autoplay: stop after this many completed levels (>= 1)");
  cli.add_flag("--measure", o.measure,
               "With --autoplay: print each level's simulation speed, busiest frame and memory (stderr)");
  cli.add_flag("--measure-startup", o.measureStartup,
               "Print the time from program start to the first presented frame, then exit");
  cli.add_flag("--measure-frames", o.measureFrames,
               "At the end of a windowed run, print the most draw calls in a frame and the median and longest "
               "frame time (the frame's work, not the wait for the next one)");
  cli.add_option("--assets", o.assetsPath, "The assets folder; default: found beside the program");
  std::string screen;
  cli.add_option("--screen", screen, "Screen size WxH in pixels, e.g. 1080x1920");
  double seconds = 0;
  auto* secondsOpt = cli.add_option("--seconds", seconds, "Stop after this many seconds of real time (> 0)");
  auto* seedOpt = cli.add_option("--seed", o.seed, "Seed of the random numbers (a whole number >= 0)");
  try {
    cli.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    out.exit = true;
    out.exitCode = cli.exit(e);
    return out;
  } catch (const CLI::ParseError& e) {
    out.exit = true;
    out.exitCode = cli.exit(e);
    if (out.exitCode == 0) out.exitCode = 2;
    return out;
  }
  auto bad = [&](const std::string& message) {
    std::cerr << "fistline: " << message << "\n";
    out.exit = true;
    out.exitCode = 2;
    return out;
  };
  if (*secondsOpt) {
    if (!(seconds > 0) || seconds > 1e7) return bad("--seconds expects a number of seconds above 0");
    o.seconds = seconds;
  }
  o.seedGiven = static_cast<bool>(*seedOpt);
  if (*levelsOpt) {
    if (!o.autoplay) return bad("--levels counts the autopilot's levels, so it needs --autoplay");
    if (levels < 1) return bad("--levels expects a whole number of levels, 1 or more");
    o.levels = levels;
  }
  if (o.measure && !o.autoplay) return bad("--measure times the autopilot's levels, so it needs --autoplay");
  if (o.autoplay && !o.inputPath.empty())
    return bad("--autoplay and --input both drive the finger; give one of them");
  if (!screen.empty()) {
    if (!ParseScreenSize(screen, o.screenWidth, o.screenHeight))
      return bad("--screen expects WxH with whole numbers from 1 to 16384, e.g. 1080x1920; got '" + screen + "'");
    o.screenGiven = true;
  }
  if (o.savePath.empty()) o.savePath = DefaultSavePath(prefFolder ? prefFolder() : std::string());
  if (o.eventsPath.empty()) o.eventsPath = DefaultEventsPath(o.savePath);
  return out;
}

}  // namespace app
