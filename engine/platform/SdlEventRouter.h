#pragma once
// Turns SDL events into the engine's input and into what they mean for the loop (quit, pause, resize, devices).
//
// Contract:
// - Pointer: the left mouse button and the FIRST finger on the screen are the one pointer; further fingers are
//   ignored until the first one lifts, and while a finger drives the pointer the mouse does not. Mouse events
//   that SDL synthesizes from touches are ignored (the finger already counted). Positions are drawable pixels
//   with the origin at the bottom left (SDL's is the top left, in window points).
// - Keys: fed by name through KeyFromName; key repeats are ignored. Escape (and Android's Back) asks to quit and
//   is fed too.
// - Pause: the app counts as paused while its window has lost focus or it is in the background; `pauseChanged`
//   reports each change of that state once, so a focus loss while backgrounded does not pause twice.
// - Background: `backgroundChanged` reports entering (true) and leaving (false) the background once each;
//   the loop then checkpoints the save file's log and pauses sound.
// - Render reset: SDL_RENDER_DEVICE_RESET (Android gave the app a new GL context: every GL object is gone) and
//   SDL_RENDER_TARGETS_RESET set `renderReset`; the loop builds the renderer again on the current context.
// - Route() only feeds `input`; nothing here calls into the world.
#include "engine/input/Input.h"

#include <cstdint>
#include <optional>

union SDL_Event;

namespace engine {

// The window's size in points (what SDL's mouse events use) and in drawable pixels (what input reports).
struct PointerSpace {
  int windowWidth = 1;
  int windowHeight = 1;
  int pixelWidth = 1;
  int pixelHeight = 1;
};

struct RoutedEvent {
  bool quit = false;
  std::optional<bool> pauseChanged;  // the new paused state, when it changed
  bool resized = false;
  bool devicesChanged = false;  // a game controller came or went
  std::optional<bool> backgroundChanged;  // true: went to the background; false: came back
  bool renderReset = false;
};

class SdlEventRouter {
 public:
  RoutedEvent Route(const SDL_Event& event, InputState& input, const PointerSpace& space);

  bool paused() const { return focusLost_ || background_; }
  // In the background (Android: another app is in front) the loop runs no frames and draws nothing.
  bool background() const { return background_; }

 private:
  std::optional<bool> SetPause(bool focusLost, bool background);

  std::optional<int64_t> finger_;  // the finger that drives the pointer
  bool mouseDown_ = false;
  bool focusLost_ = false;
  bool background_ = false;
};

}  // namespace engine
