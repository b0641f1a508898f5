/*
 * Each call sorts one SDL event by type and either feeds the pointer or a key to the input state,
 * or fills in the returned RoutedEvent, which starts out empty; a press of Escape can do both.
 * Some state outlives the call: whether a finger or a mouse press holds the pointer, and the two
 * reasons for pausing. Events must therefore arrive in SDL's order, since a release is judged by
 * the press taken before it.
 */
#include "engine/platform/SdlEventRouter.h"

#include <SDL.h>

namespace engine {

namespace {

Vector2 FromWindowPoint(int x, int y, const PointerSpace& s) {
  // A window size of zero divides by 1 instead. With an 800x600 window on 1600x1200 pixels both
  // scales are 2, so point (100, 50) becomes (200, 1100): y is scaled first, then flipped.
  const float sx = static_cast<float>(s.pixelWidth) / static_cast<float>(s.windowWidth > 0 ? s.windowWidth : 1);
  const float sy = static_cast<float>(s.pixelHeight) / static_cast<float>(s.windowHeight > 0 ? s.windowHeight : 1);
  return {static_cast<float>(x) * sx, static_cast<float>(s.pixelHeight) - static_cast<float>(y) * sy};
}

// Finger positions come normalized to the window, 0..1 from the top left.
Vector2 FromFinger(float x, float y, const PointerSpace& s) {
  return {x * static_cast<float>(s.pixelWidth), (1.f - y) * static_cast<float>(s.pixelHeight)};
}

}  // namespace

// The caller hands back the stored value of the flag its event does not touch. Losing focus and
// then entering the background returns true, then nothing, because the combined state was already
// paused.
std::optional<bool> SdlEventRouter::SetPause(bool focusLost, bool background) {
  const bool before = paused();
  focusLost_ = focusLost;
  background_ = background;
  if (paused() == before) return std::nullopt;
  return paused();
}

RoutedEvent SdlEventRouter::Route(const SDL_Event& e, InputState& input, const PointerSpace& space) {
  RoutedEvent out;
  switch (e.type) {
    case SDL_QUIT:
    case SDL_APP_TERMINATING:
      out.quit = true;
      break;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE: out.quit = true; break;
        case SDL_WINDOWEVENT_FOCUS_LOST: out.pauseChanged = SetPause(true, background_); break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: out.pauseChanged = SetPause(false, background_); break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED: out.resized = true; break;
        default: break;
      }
      break;
    case SDL_APP_WILLENTERBACKGROUND:
      // Has to come before SetPause, which overwrites the flag tested here.
      if (!background_) out.backgroundChanged = true;
      out.pauseChanged = SetPause(focusLost_, true);
      break;
    case SDL_APP_DIDENTERFOREGROUND:
      if (background_) out.backgroundChanged = false;
      out.pauseChanged = SetPause(focusLost_, false);
      break;
    case SDL_RENDER_DEVICE_RESET:
    case SDL_RENDER_TARGETS_RESET: out.renderReset = true; break;
    case SDL_MOUSEBUTTONDOWN:
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || finger_) break;
      mouseDown_ = true;
      input.FeedPointerDown(FromWindowPoint(e.button.x, e.button.y, space));
      break;
    case SDL_MOUSEBUTTONUP:
      // Without mouseDown_, the release of a press ignored during a touch could reach the input
      // with no press before it.
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || finger_ || !mouseDown_) break;
      mouseDown_ = false;
      input.FeedPointerUp(FromWindowPoint(e.button.x, e.button.y, space));
      break;
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID || finger_) break;
      input.FeedPointerMove(FromWindowPoint(e.motion.x, e.motion.y, space));
      break;
    case SDL_FINGERDOWN:
      if (finger_ || mouseDown_) break;
      finger_ = static_cast<int64_t>(e.tfinger.fingerId);
      input.FeedPointerDown(FromFinger(e.tfinger.x, e.tfinger.y, space));
      break;
    case SDL_FINGERMOTION:
      if (!finger_ || *finger_ != static_cast<int64_t>(e.tfinger.fingerId)) break;
      input.FeedPointerMove(FromFinger(e.tfinger.x, e.tfinger.y, space));
      break;
    case SDL_FINGERUP:
      if (!finger_ || *finger_ != static_cast<int64_t>(e.tfinger.fingerId)) break;
      // A second finger still resting on the screen does not take over; the pointer waits for a
      // new press.
      finger_.reset();
      input.FeedPointerUp(FromFinger(e.tfinger.x, e.tfinger.y, space));
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      if (e.key.repeat) break;
      const bool down = e.type == SDL_KEYDOWN;
      // Tested on the SDL key itself, so quitting does not depend on the name lookup below.
      if (down && (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.scancode == SDL_SCANCODE_AC_BACK)) out.quit = true;
      const KeyCode key = KeyFromName(SDL_GetKeyName(e.key.keysym.sym));
      if (key == KeyCode::None) break;
      if (down)
        input.FeedKeyDown(key);
      else
        input.FeedKeyUp(key);
      break;
    }
    case SDL_CONTROLLERDEVICEADDED:
    case SDL_CONTROLLERDEVICEREMOVED:
      out.devicesChanged = true;
      break;
    default:
      break;
  }
  return out;
}

}  // namespace engine
