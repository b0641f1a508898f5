/*
 * Feeds hand-built SDL events to an SdlEventRouter and checks both places its answers appear: the
 * InputState it writes pointer and key changes into, and the result Route returns, with its quit,
 * pause, background and render-reset fields. Input tests route one or more events, call Latch, and
 * only then read the state. The router remembers things between events, such as which finger holds
 * the pointer and why the game is paused, so the order of events within a test matters and each
 * test starts with a fresh router.
 */
#include "engine/platform/SdlEventRouter.h"

#include <SDL.h>
#include <gtest/gtest.h>

using namespace engine;

namespace {

// A 540x960 window drawn at twice its size (a high-density screen), so the tests see points become pixels.
const PointerSpace kSpace{540, 960, 1080, 1920};

// The coordinates are window points from the top left, which the router has to scale to pixels. A
// `which` of SDL_TOUCH_MOUSEID makes the event one that SDL derives from a touch.
SDL_Event MouseButton(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
  SDL_Event e{};
  e.type = type;
  e.button.button = button;
  e.button.which = which;
  e.button.x = x;
  e.button.y = y;
  return e;
}

SDL_Event MouseMotion(int x, int y, Uint32 which = 0) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.which = which;
  e.motion.x = x;
  e.motion.y = y;
  return e;
}

// Touch coordinates are fractions of the window from 0 to 1, not points as for the mouse, so they
// scale straight to the drawable size: 0.25 across 1080 pixels is 270.
SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.fingerId = id;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}

// The scancode is looked up from the keycode so that both fields name the same key, as in a real
// press.
SDL_Event Key(Uint32 type, SDL_Keycode sym, Uint8 repeat = 0) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.sym = sym;
  e.key.keysym.scancode = SDL_GetScancodeFromKey(sym);
  e.key.repeat = repeat;
  return e;
}

SDL_Event Window(Uint8 what) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = what;
  return e;
}

SDL_Event App(Uint32 type) {
  SDL_Event e{};
  e.type = type;
  return e;
}

TEST(SdlEventRouter, ALeftClickIsThePointerInPixelsFromTheBottomLeft) {
  SdlEventRouter router;
  InputState input;
  router.Route(MouseButton(SDL_MOUSEBUTTONDOWN, 100, 200), input, kSpace);
  input.Latch();
  EXPECT_TRUE(input.buttonDown());
  EXPECT_FLOAT_EQ(input.position().x, 200.f);
  EXPECT_FLOAT_EQ(input.position().y, 1920.f - 400.f) << "SDL's y grows downwards; ours grows upwards";

  // Point (150, 100) is pixel (300, 1720) and the pointer was at (200, 1520), hence a delta of
  // (100, 200).
  router.Route(MouseMotion(150, 100), input, kSpace);
  input.Latch();
  EXPECT_TRUE(input.button());
  EXPECT_FLOAT_EQ(input.delta().x, 100.f);
  EXPECT_FLOAT_EQ(input.delta().y, 200.f) << "moving up the window is a positive motion";

  router.Route(MouseButton(SDL_MOUSEBUTTONUP, 150, 100), input, kSpace);
  input.Latch();
  EXPECT_TRUE(input.buttonUp());
  EXPECT_FALSE(input.button());
}

TEST(SdlEventRouter, OtherButtonsAndMouseEventsMadeFromTouchesAreIgnored) {
  SdlEventRouter router;
  InputState input;
  router.Route(MouseButton(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_BUTTON_RIGHT), input, kSpace);
  // SDL can report one touch both as a finger and as a mouse event with this id; heeding both
  // would handle the touch twice.
  router.Route(MouseButton(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID), input, kSpace);
  router.Route(MouseMotion(300, 300, SDL_TOUCH_MOUSEID), input, kSpace);
  input.Latch();
  EXPECT_FALSE(input.buttonDown());
  EXPECT_FALSE(input.button());
  // An x still at 0 shows that the ignored events did not move the pointer either: the clicks
  // would have put it at 20, the motion at 600.
  EXPECT_FLOAT_EQ(input.position().x, 0.f);
}

TEST(SdlEventRouter, TheFirstFingerDrivesThePointerAndLaterFingersAreIgnoredUntilItLifts) {
  SdlEventRouter router;
  InputState input;
  router.Route(Finger(SDL_FINGERDOWN, 7, 0.25f, 0.75f), input, kSpace);
  router.Route(Finger(SDL_FINGERDOWN, 8, 0.9f, 0.1f), input, kSpace);
  input.Latch();
  EXPECT_TRUE(input.buttonDown());
  // Finger 7 gives x = 0.25 * 1080 = 270 and y = 1920 - 0.75 * 1920 = 480; had finger 8 taken
  // over, x would be 972.
  EXPECT_FLOAT_EQ(input.position().x, 270.f);
  EXPECT_FLOAT_EQ(input.position().y, 480.f);

  router.Route(Finger(SDL_FINGERMOTION, 8, 0.9f, 0.2f), input, kSpace);
  router.Route(Finger(SDL_FINGERUP, 8, 0.9f, 0.2f), input, kSpace);
  router.Route(MouseButton(SDL_MOUSEBUTTONUP, 10, 10), input, kSpace);
  input.Latch();
  EXPECT_TRUE(input.button()) << "neither the second finger nor the mouse lifts the first finger";
  EXPECT_FALSE(input.buttonUp());
  EXPECT_FLOAT_EQ(input.position().x, 270.f);

  router.Route(Finger(SDL_FINGERMOTION, 7, 0.5f, 0.5f), input, kSpace);
  input.Latch();
  // The finger goes from (270, 480) to the middle of the screen, (540, 960).
  EXPECT_FLOAT_EQ(input.delta().x, 270.f);
  EXPECT_FLOAT_EQ(input.delta().y, 480.f);

  router.Route(Finger(SDL_FINGERUP, 7, 0.5f, 0.5f), input, kSpace);
  input.Latch();
  EXPECT_TRUE(input.buttonUp());

  // With the first finger gone, the next touch takes the pointer.
  router.Route(Finger(SDL_FINGERDOWN, 9, 0.1f, 0.9f), input, kSpace);
  input.Latch();
  EXPECT_TRUE(input.buttonDown());
  EXPECT_FLOAT_EQ(input.position().x, 108.f);
}

TEST(SdlEventRouter, KeysArriveByNameAndRepeatsAreNotPresses) {
  struct Case {
    SDL_Keycode sym;
    KeyCode key;
  };
  for (const Case& c : {Case{SDLK_c, KeyCode::C}, Case{SDLK_SPACE, KeyCode::Space}, Case{SDLK_p, KeyCode::P},
                        Case{SDLK_5, KeyCode::Alpha5}, Case{SDLK_LEFT, KeyCode::LeftArrow},
                        Case{SDLK_RETURN, KeyCode::Return}}) {
    SdlEventRouter router;
    InputState input;
    // An ordinary key must not end the game, as Escape does.
    EXPECT_FALSE(router.Route(Key(SDL_KEYDOWN, c.sym), input, kSpace).quit);
    input.Latch();
    EXPECT_TRUE(input.keyDown(c.key)) << SDL_GetKeyName(c.sym);
    // This second key-down comes without a key-up between, so the key stays held while its press,
    // already reported, must not show again after the next Latch.
    router.Route(Key(SDL_KEYDOWN, c.sym, 1), input, kSpace);
    input.Latch();
    EXPECT_FALSE(input.keyDown(c.key)) << "a held key repeats without pressing again";
    EXPECT_TRUE(input.key(c.key));
    router.Route(Key(SDL_KEYUP, c.sym), input, kSpace);
    input.Latch();
    EXPECT_TRUE(input.keyUp(c.key));
  }
}

TEST(SdlEventRouter, ClosingTheWindowOrEscapeEndsTheGame) {
  SdlEventRouter router;
  InputState input;
  EXPECT_TRUE(router.Route(App(SDL_QUIT), input, kSpace).quit);
  EXPECT_TRUE(router.Route(Window(SDL_WINDOWEVENT_CLOSE), input, kSpace).quit);
  EXPECT_TRUE(router.Route(Key(SDL_KEYDOWN, SDLK_ESCAPE), input, kSpace).quit);
  // The same router has just answered quit three times, so this also shows that quit belongs to
  // the event being routed and is not remembered.
  EXPECT_FALSE(router.Route(Key(SDL_KEYUP, SDLK_ESCAPE), input, kSpace).quit);
  EXPECT_FALSE(router.Route(Window(SDL_WINDOWEVENT_FOCUS_LOST), input, kSpace).quit);
}

// Lost focus and background are separate reasons to pause, and the game is paused while either
// holds. A change is reported only when the combined state flips, so regaining focus in the
// background says nothing and the return to the foreground, which clears the last reason, reports
// the resume.
TEST(SdlEventRouter, FocusAndBackgroundPauseOnceAndResumeWhenBothAreBack) {
  SdlEventRouter router;
  InputState input;
  auto route = [&](const SDL_Event& e) { return router.Route(e, input, kSpace).pauseChanged; };
  EXPECT_EQ(route(Window(SDL_WINDOWEVENT_FOCUS_LOST)), std::optional<bool>(true));
  EXPECT_EQ(route(Window(SDL_WINDOWEVENT_FOCUS_LOST)), std::nullopt) << "already paused";
  EXPECT_EQ(route(App(SDL_APP_WILLENTERBACKGROUND)), std::nullopt) << "already paused";
  EXPECT_TRUE(router.background());
  EXPECT_EQ(route(Window(SDL_WINDOWEVENT_FOCUS_GAINED)), std::nullopt) << "still in the background";
  EXPECT_EQ(route(App(SDL_APP_DIDENTERFOREGROUND)), std::optional<bool>(false));
  EXPECT_FALSE(router.paused());
  // Focus is held here, so the background alone is enough to pause.
  EXPECT_EQ(route(App(SDL_APP_WILLENTERBACKGROUND)), std::optional<bool>(true));
  EXPECT_EQ(route(App(SDL_APP_DIDENTERFOREGROUND)), std::optional<bool>(false));
}

TEST(SdlEventRouter, GoingToTheBackgroundAndBackIsReportedOnceEach) {
  SdlEventRouter router;
  InputState input;
  auto route = [&](const SDL_Event& e) { return router.Route(e, input, kSpace).backgroundChanged; };
  // Focus is not given back in this test, so the game stays paused throughout; the background
  // changes must be reported all the same.
  EXPECT_EQ(route(Window(SDL_WINDOWEVENT_FOCUS_LOST)), std::nullopt) << "a lost focus is no background";
  EXPECT_EQ(route(App(SDL_APP_WILLENTERBACKGROUND)), std::optional<bool>(true));
  EXPECT_EQ(route(App(SDL_APP_WILLENTERBACKGROUND)), std::nullopt) << "already in the background";
  EXPECT_EQ(route(App(SDL_APP_DIDENTERFOREGROUND)), std::optional<bool>(false));
  EXPECT_EQ(route(App(SDL_APP_DIDENTERFOREGROUND)), std::nullopt) << "already in front";
}

TEST(SdlEventRouter, ALostGlContextAsksForTheRendererAgain) {
  SdlEventRouter router;
  InputState input;
  // Either event alone has to raise the flag, whichever of the two SDL sends.
  for (Uint32 type : {SDL_RENDER_DEVICE_RESET, SDL_RENDER_TARGETS_RESET})
    EXPECT_TRUE(router.Route(App(type), input, kSpace).renderReset) << type;
  // The resets before this do not linger: returning to the foreground does not by itself ask for
  // the renderer again.
  EXPECT_FALSE(router.Route(App(SDL_APP_DIDENTERFOREGROUND), input, kSpace).renderReset);
}

}  // namespace
