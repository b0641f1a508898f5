#pragma once
// The --input script: one action a line, "<real seconds> <action> [args]", '#' starts a comment.
// Actions: tap X Y, down X Y, move X Y, up, key NAME, press OBJECT, hold OBJECT SECONDS, quit. press and
// hold aim at the centre of a UI object, or of a scene object with a collider as the main camera shows it;
// hold lifts the pointer SECONDS of real time after it went down. Pixel coordinates have their origin at
// the bottom left. Times are real seconds since start (counted in frames in a headless run).
#include "engine/input/KeyCode.h"

#include <optional>
#include <string>
#include <vector>

namespace app {

struct ScriptAction {
  enum class Kind { Tap, Down, Move, Up, Key, Press, Hold, Quit };
  double seconds = 0;
  Kind kind = Kind::Quit;
  float x = 0, y = 0;
  engine::KeyCode key = engine::KeyCode::None;
  std::string object;
  double holdSeconds = 0;  // hold: real seconds between the pointer's down and up
  int line = 0;
};

struct ScriptParseResult {
  std::vector<ScriptAction> actions;  // sorted by time, stable
  std::string error;                  // "file:line: what was expected"; empty when fine
};

ScriptParseResult ParseScript(const std::string& text, const std::string& fileName);
ScriptParseResult LoadScript(const std::string& path);

}  // namespace app
