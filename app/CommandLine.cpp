/*
 * Turns the argument list into a filled Options, or into an exit code with a message already
 * printed. The parser writes simple options straight into the result; the numeric ones are then
 * checked for range, and some options are refused without the one they depend on. The first
 * failure returns at once with exit code 2, so later checks can rely on earlier ones. The default
 * paths come last, since the event log's place is derived from the final save path. The path
 * helpers build strings only and create no folders.
 */
#include "CommandLine.h"

#include <CLI/CLI.hpp>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <fast_float/fast_float.h>
#include <fmt/format.h>
#include <filesystem>
#include <iostream>

namespace app {

// Splits at the first x or X, so "1080x1920" gives 1080 and 1920, while "x1920" and "1080x" are
// refused. The width is stored before the height is looked at, so the outputs mean something only
// when this returns true.
bool ParseScreenSize(const std::string& text, int& width, int& height) {
  const auto x = text.find_first_of("xX");
  if (x == std::string::npos || x == 0 || x + 1 >= text.size()) return false;
  auto whole = [](const std::string& s, int& out) {
    // At most five digits keeps std::stoi within an int (99999 at most), so it can't throw; the
    // range is checked afterwards.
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
  // A variable that is set but empty counts as unset, so the search moves on to HOME.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return (fs::path(xdg) / "fistline" / "save.db").string();
  if (const char* home = std::getenv("HOME"); home && *home)
    return (fs::path(home) / ".local" / "share" / "fistline" / "save.db").string();
  return "fistline-save.db";
}

std::string DefaultEventsPath(const std::string& savePath) {
  namespace fs = std::filesystem;
  // A bare file name has an empty parent, so "fistline-save.db" gives plain "events.jsonl" in the
  // working directory.
  const fs::path folder = fs::path(savePath).parent_path();
  return (folder / "events.jsonl").string();
}

namespace {

// A whole decimal number from `min` to `max`, digits only: "-1" and "99999999999999999999" are refused
// instead of wrapping or clamping.
template <class Int>
std::optional<Int> ParseWhole(const std::string& text, Int min, Int max) {
  // std::from_chars takes a leading minus for signed types, so the first character is checked
  // here.
  if (text.empty() || text[0] < '0' || text[0] > '9') return std::nullopt;
  Int value{};
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  // Overflow comes back as an error, and text left over, as in "12abc", shows as a stop before the
  // end. Both must be ruled out before the value is used.
  if (error != std::errc() || stop != end || value < min || value > max) return std::nullopt;
  return value;
}

// The engine's game clock is a float of seconds past this, too coarse for a frame's time.
constexpr double kMaxSeconds = 1e7;

}  // namespace

ParseOutcome ParseCommandLine(int argc, char** argv, const std::function<std::string()>& prefFolder) {
  ParseOutcome out;
  Options& o = out.options;
  // Returns a copy of the outcome, so a caller can print the message and leave in one statement.
  auto bad = [&](const std::string& message) {
    std::cerr << "fistline: " << message << "\n";
    out.exit = true;
    out.exitCode = 2;
    return out;
  };
  CLI::App cli{"Fistline: punch your way down the track."};
  cli.add_flag("--headless", o.headless, "Run without a window (no display needed)");
  cli.add_option("--save", o.savePath, "Save file (SQLite); default $XDG_DATA_HOME/fistline/save.db");
  cli.add_option("--events", o.eventsPath, "Event log (JSON lines); default beside the save file");
  cli.add_option("--input", o.inputPath, "Scripted input: '<seconds> <action> [args]' per line");
  cli.add_flag("--autoplay", o.autoplay,
               "The autopilot plays, through the same input as a finger (runs without a window); prints a JSON "
               "summary line at the end");
  // The numbers are read as text and checked here, so that every bad one gets a message with its range.
  std::string levels;
  // The option handle is kept because it later tells whether the option was given at all, which an
  // empty text alone would not show.
  auto* levelsOpt = cli.add_option("--levels", levels, "With --autoplay: stop after this many completed levels (>= 1)");
  double levelLimit = 0;
  auto* levelLimitOpt = cli.add_option(
      "--level-limit", levelLimit,
      "With --autoplay: fail (exit 1) when a level is still played this many seconds after its tap (> 0)");
  cli.add_flag("--measure", o.measure,
               "With --autoplay: print each level's simulation speed, busiest frame and memory (stderr)");
  cli.add_option("--frame-log", o.frameLogPath,
                 "With --measure: every frame of the run, a line each, written to this file (see the first line)");
  cli.add_flag("--measure-startup", o.measureStartup,
               "Print the time from program start to the first presented frame, then exit");
  cli.add_flag("--measure-frames", o.measureFrames,
               "At the end of a windowed run, print the most draw calls in a frame and the median and longest "
               "frame time (the frame's work, not the wait for the next one)");
  cli.add_option("--label-boxes", o.labelBoxesPath,
                 "Windowed: append each drawn frame's labels out in the world and their boxes on screen to this "
                 "file, a line each: frame, object at the root, label object, x0 y0 x1 y1 (pixels from the "
                 "bottom left), the label's world position x y z");
  cli.add_option("--assets", o.assetsPath, "The assets folder; default: found beside the program");
  std::string screen;
  cli.add_option("--screen", screen, "Screen size WxH in pixels, e.g. 1080x1920");
  std::string seconds;
  auto* secondsOpt = cli.add_option("--seconds", seconds, "Stop after this many seconds of real time (> 0)");
  std::string seed;
  auto* seedOpt = cli.add_option("--seed", seed, "Seed of the random numbers (a whole number >= 0)");
  try {
    // The bound variables are written during this call, so nothing above it may read them, and
    // they must outlive it.
    cli.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    out.exit = true;
    // Prints the help text and gives its exit code, 0. This handler has to stand before the
    // ParseError one, which is a base class and would turn --help into an error.
    out.exitCode = cli.exit(e);
    return out;
  } catch (const CLI::ParseError& e) {
    // The parser's own exit codes (109 for an unknown option, 114 for a missing value, ...) are not the
    // program's: a bad option is bad input, exit 2.
    return bad(std::string(e.what()) + " (fistline --help lists the options)");
  }
  if (*secondsOpt) {
    double value = 0;
    // fast_float: exact and locale-free like std::from_chars, which libc++ 14 has only for integers.
    const auto [stop, error] = fast_float::from_chars(seconds.data(), seconds.data() + seconds.size(), value);
    // Written as !(value > 0) so that "nan", which parses as a number, is refused too; "inf" fails
    // the upper bound. The stop check refuses trailing text such as "10s".
    if (error != std::errc() || stop != seconds.data() + seconds.size() || !(value > 0) || value > kMaxSeconds)
      return bad(fmt::format("--seconds expects a number of seconds above 0 and at most {} (about 115 days); got '{}'",
                             kMaxSeconds, seconds));
    o.seconds = value;
  }
  if (*seedOpt) {
    const auto value = ParseWhole<uint64_t>(seed, 0, UINT64_MAX);
    if (!value) return bad(fmt::format("--seed expects a whole number from 0 to {}; got '{}'", UINT64_MAX, seed));
    o.seed = *value;
    // Kept apart from the value because 0 is a valid seed and also the default.
    o.seedGiven = true;
  }
  if (*levelsOpt) {
    // The dependency is checked before the value, so "--levels 0" without --autoplay is told about
    // the missing option first.
    if (!o.autoplay) return bad("--levels counts the autopilot's levels, so it needs --autoplay");
    const auto value = ParseWhole<int>(levels, 1, INT32_MAX);
    if (!value)
      return bad(fmt::format("--levels expects a whole number of levels from 1 to {}; got '{}'", INT32_MAX, levels));
    o.levels = *value;
  }
  if (*levelLimitOpt) {
    if (!o.autoplay) return bad("--level-limit times the autopilot's levels, so it needs --autoplay");
    // The parser has already turned this one into a double, so text that isn't a number fails in
    // the parse; only the range, and NaN, are left to refuse here.
    if (!(levelLimit > 0) || levelLimit > 1e7) return bad("--level-limit expects seconds above 0, at most 10000000");
    o.levelLimit = levelLimit;
  }
  if (o.measure && !o.autoplay) return bad("--measure times the autopilot's levels, so it needs --autoplay");
  // Together with the check before it, this means a frame log also implies --autoplay.
  if (!o.frameLogPath.empty() && !o.measure) return bad("--frame-log is written by --measure, so it needs --measure");
  if (o.autoplay && !o.inputPath.empty())
    return bad("--autoplay and --input both drive the finger; give one of them");
  if (!screen.empty()) {
    if (!ParseScreenSize(screen, o.screenWidth, o.screenHeight))
      return bad("--screen expects WxH with whole numbers from 1 to 16384, e.g. 1080x1920; got '" + screen + "'");
    o.screenGiven = true;
  }
  // An empty std::function throws when called, hence the test. This line must run before the next,
  // which takes its folder from the save path.
  if (o.savePath.empty()) o.savePath = DefaultSavePath(prefFolder ? prefFolder() : std::string());
  if (o.eventsPath.empty()) o.eventsPath = DefaultEventsPath(o.savePath);
  return out;
}

}  // namespace app
