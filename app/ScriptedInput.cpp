/*
 * Turns script text into a list of timed actions, or into one error and no actions. LoadScript
 * reads the whole file and hands its text to ParseScript, which takes it line by line: the comment
 * is cut off, the time is read, then the action word decides which arguments follow. The first bad
 * line ends the parse. Once every line has passed, the actions are sorted by time.
 */
#include "ScriptedInput.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>
#include <fstream>
#include <sstream>

namespace app {

namespace {
bool ReadNumber(std::istringstream& in, double& out) {
  std::string word;
  if (!(in >> word)) return false;
  try {
    size_t used = 0;
    out = std::stod(word, &used);
    // The whole word must be a number: for "1.5s" stod stops after 3 of 4 characters, so it is
    // refused. stod also accepts "nan" and "inf", which isfinite turns away.
    return used == word.size() && std::isfinite(out);
  } catch (...) {
    // stod throws on a word such as "abc" and on a value out of range such as "1e999"; both count
    // as no number.
    return false;
  }
}
}  // namespace

ScriptParseResult ParseScript(const std::string& text, const std::string& fileName) {
  ScriptParseResult result;
  std::istringstream lines(text);
  std::string raw;
  int lineNo = 0;
  // Drops the actions gathered so far, so a caller never gets half a script along with an error.
  auto fail = [&](const std::string& what) {
    result.actions.clear();
    result.error = fmt::format("{}:{}: {}", fileName, lineNo, what);
  };
  while (std::getline(lines, raw)) {
    ++lineNo;
    // The cut is made wherever '#' stands, so an object name cannot contain one.
    const auto hash = raw.find('#');
    if (hash != std::string::npos) raw.erase(hash);
    std::istringstream in(raw);
    std::string first;
    if (!(in >> first)) continue;  // blank or comment
    // The probe above consumed the first word, so the stream is rewound. On a line of one word it
    // also reached the end, and without clear() the next reads would fail.
    in.str(raw);
    in.clear();
    ScriptAction a;
    a.line = lineNo;
    if (!ReadNumber(in, a.seconds) || a.seconds < 0) {
      fail("expected a time in seconds (a number >= 0) at the start of the line");
      return result;
    }
    std::string action;
    if (!(in >> action)) {
      fail("expected an action after the time: tap, down, move, up, key, press, hold or quit");
      return result;
    }
    auto readXY = [&]() {
      double x, y;
      if (!ReadNumber(in, x) || !ReadNumber(in, y)) return false;
      a.x = static_cast<float>(x);
      a.y = static_cast<float>(y);
      return true;
    };
    if (action == "tap" || action == "down" || action == "move") {
      a.kind = action == "tap" ? ScriptAction::Kind::Tap
               : action == "down" ? ScriptAction::Kind::Down
                                  : ScriptAction::Kind::Move;
      if (!readXY()) {
        fail(fmt::format("'{}' expects two pixel coordinates X Y", action));
        return result;
      }
    } else if (action == "up") {
      a.kind = ScriptAction::Kind::Up;
    } else if (action == "key") {
      a.kind = ScriptAction::Kind::Key;
      std::string name;
      if (!(in >> name) || (a.key = engine::KeyFromName(name)) == engine::KeyCode::None) {
        fail("'key' expects a key name such as C, F, Space, A, P, Y or Escape");
        return result;
      }
    } else if (action == "press") {
      a.kind = ScriptAction::Kind::Press;
      // The name runs to the end of the line and may hold spaces; the trim also takes off the '\r'
      // of a file with CRLF line ends.
      std::getline(in >> std::ws, a.object);
      while (!a.object.empty() && std::isspace(static_cast<unsigned char>(a.object.back()))) a.object.pop_back();
      if (a.object.empty()) {
        fail("'press' expects the name of an object, such as StartLevel");
        return result;
      }
    } else if (action == "hold") {
      // The name may hold spaces; the last word is the hold's length.
      a.kind = ScriptAction::Kind::Hold;
      std::string rest;
      std::getline(in >> std::ws, rest);
      while (!rest.empty() && std::isspace(static_cast<unsigned char>(rest.back()))) rest.pop_back();
      // "Buy Stat 1.5" splits at its last blank into the object "Buy Stat" and the length "1.5".
      // With a single word there is no gap, so the object stays empty and the line is refused.
      const auto gap = rest.find_last_of(" \t");
      std::istringstream length(gap == std::string::npos ? std::string() : rest.substr(gap + 1));
      if (gap != std::string::npos) a.object = rest.substr(0, gap);
      while (!a.object.empty() && std::isspace(static_cast<unsigned char>(a.object.back()))) a.object.pop_back();
      if (a.object.empty() || !ReadNumber(length, a.holdSeconds) || a.holdSeconds < 0) {
        fail("'hold' expects the name of an object and a length in seconds (a number >= 0), such as "
             "'hold BuyStatAttack 1.5'");
        return result;
      }
    } else if (action == "quit") {
      a.kind = ScriptAction::Kind::Quit;
    } else {
      fail(fmt::format("unknown action '{}'; expected tap, down, move, up, key, press, hold or quit", action));
      return result;
    }
    std::string extra;
    // Press and hold have already taken the rest of the line; after other actions a leftover word
    // is an error, as the 30 in "tap 10 20 30".
    if (a.kind != ScriptAction::Kind::Press && a.kind != ScriptAction::Kind::Hold && (in >> extra)) {
      fail(fmt::format("unexpected '{}' after the '{}' action", extra, action));
      return result;
    }
    result.actions.push_back(a);
  }
  // Lines need not be in time order, and those with equal times keep their order in the file, so a
  // down written before an up stays before it.
  std::stable_sort(result.actions.begin(), result.actions.end(),
                   [](const ScriptAction& l, const ScriptAction& r) { return l.seconds < r.seconds; });
  return result;
}

ScriptParseResult LoadScript(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    ScriptParseResult r;
    r.error = fmt::format("{}: cannot read the input script", path);
    return r;
  }
  std::stringstream buffer;
  buffer << file.rdbuf();
  return ParseScript(buffer.str(), path);
}

}  // namespace app
