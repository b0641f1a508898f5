#pragma once
// Input latched once per frame (step 1): presses and releases fed since the previous frame become this
// frame's "down" and "up" events. The platform feeds it from SDL events; tests and --input scripts feed
// it directly. Pointer positions are pixels with the origin at the bottom left; the first touch is the
// pointer. The "Mouse X"/"Mouse Y" axes are the pointer's motion this frame, in pixels.
#include "engine/math/Math.h"
#include "engine/input/KeyCode.h"

#include <array>
#include <string_view>
#include <vector>

namespace engine {

class InputState {
 public:
  // Feeding (between frames).
  void FeedPointerDown(Vector2 pixels);
  void FeedPointerMove(Vector2 pixels);
  void FeedPointerUp();
  void FeedPointerUp(Vector2 pixels);
  void FeedKeyDown(KeyCode key);
  void FeedKeyUp(KeyCode key);
  // A key pressed and released before the next frame: down this frame, up the next.
  void FeedKeyTap(KeyCode key);

  // Step 1 of the frame.
  void Latch();

  bool buttonDown() const { return buttonDown_; }
  bool button() const { return button_; }
  bool buttonUp() const { return buttonUp_; }
  Vector2 position() const { return position_; }
  Vector2 delta() const { return delta_; }
  bool keyDown(KeyCode k) const { return keyDown_[Index(k)]; }
  bool key(KeyCode k) const { return keyHeld_[Index(k)]; }
  bool keyUp(KeyCode k) const { return keyUp_[Index(k)]; }
  bool cursorVisible = true;

 private:
  static size_t Index(KeyCode k) { return static_cast<size_t>(k); }
  enum class EventKind { PointerDown, PointerMove, PointerUp, KeyDown, KeyUp };
  struct Event {
    EventKind kind;
    Vector2 position;
    KeyCode key;
  };
  std::vector<Event> pending_;
  std::vector<KeyCode> releaseNextFrame_;
  bool buttonDown_ = false, button_ = false, buttonUp_ = false;
  Vector2 position_{0, 0}, delta_{0, 0}, lastFed_{0, 0};
  static constexpr size_t kKeys = static_cast<size_t>(KeyCode::Count);
  std::array<bool, kKeys> keyDown_{}, keyHeld_{}, keyUp_{};
};

// Static facade over the current world's input.
class Input {
 public:
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButton(int button);
  static bool GetMouseButtonUp(int button);
  static Vector3 mousePosition();
  static float GetAxis(std::string_view axis);
  static bool GetKeyDown(KeyCode key);
  static bool GetKey(KeyCode key);
  static bool GetKeyUp(KeyCode key);
  static int touchCount();
  static void SetCursorVisible(bool visible);

  static void Bind(InputState* state);
  static InputState& state();
};

}  // namespace engine
