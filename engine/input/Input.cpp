/*
 * Queues raw pointer and key events and turns them, once per frame, into held states and one-frame
 * down and up edges. The Feed calls only append to pending_; Latch replays that queue in order, so
 * what the getters return stays the same until the next Latch. The static Input functions read
 * whichever InputState was last bound, and the key name functions at the end map between text and
 * KeyCode.
 */
#include "engine/input/Input.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace engine {

void InputState::FeedPointerDown(Vector2 p) {
  // Kept apart from position_, which moves only in Latch, so a release without a position can use
  // moves still waiting in the queue.
  lastFed_ = p;
  pending_.push_back({EventKind::PointerDown, p, KeyCode::None});
}
void InputState::FeedPointerMove(Vector2 p) {
  lastFed_ = p;
  pending_.push_back({EventKind::PointerMove, p, KeyCode::None});
}
// A release without a position lifts the finger where it last was, moves fed this frame included.
void InputState::FeedPointerUp() { pending_.push_back({EventKind::PointerUp, lastFed_, KeyCode::None}); }
void InputState::FeedPointerUp(Vector2 p) {
  lastFed_ = p;
  pending_.push_back({EventKind::PointerUp, p, KeyCode::None});
}
void InputState::FeedKeyDown(KeyCode k) { pending_.push_back({EventKind::KeyDown, {}, k}); }
void InputState::FeedKeyUp(KeyCode k) { pending_.push_back({EventKind::KeyUp, {}, k}); }
// The release is not queued as an event: in the same batch it would clear the held state at once,
// and the key would never read as held.
void InputState::FeedKeyTap(KeyCode k) {
  FeedKeyDown(k);
  releaseNextFrame_.push_back(k);
}

void InputState::Latch() {
  buttonDown_ = buttonUp_ = false;
  keyDown_.fill(false);
  keyUp_.fill(false);
  const Vector2 before = position_;
  // Keys tapped before the previous frame are released now, so their "down" lasted exactly one frame.
  std::vector<KeyCode> releasing;
  // Swapped out so that the list starts empty and can collect the keys whose release must wait for
  // the next Latch.
  releasing.swap(releaseNextFrame_);
  std::vector<Event> events;
  events.swap(pending_);
  for (const Event& e : events) {
    switch (e.kind) {
      case EventKind::PointerDown:
        // Edges are set only on a real change of state, so a repeated down gives no second edge. A
        // press and release in one batch set both edges and leave the button not held.
        if (!button_) buttonDown_ = true;
        button_ = true;
        position_ = e.position;
        break;
      case EventKind::PointerMove:
        position_ = e.position;
        break;
      case EventKind::PointerUp:
        if (button_) buttonUp_ = true;
        button_ = false;
        position_ = e.position;
        break;
      case EventKind::KeyDown:
        if (!keyHeld_[Index(e.key)]) keyDown_[Index(e.key)] = true;
        keyHeld_[Index(e.key)] = true;
        break;
      case EventKind::KeyUp:
        if (keyHeld_[Index(e.key)]) keyUp_[Index(e.key)] = true;
        keyHeld_[Index(e.key)] = false;
        break;
    }
  }
  for (KeyCode k : releasing) {
    // A key tapped twice before one Latch is listed twice; the first entry has already put it
    // back, so the second is dropped.
    if (std::find(releaseNextFrame_.begin(), releaseNextFrame_.end(), k) != releaseNextFrame_.end()) continue;
    // A tap takes two passes: the first Latch sets keyDown_ and puts the key back on the list, the
    // second finds keyDown_ cleared and releases it.
    if (keyDown_[Index(k)]) {
      releaseNextFrame_.push_back(k);  // pressed again this frame
      continue;
    }
    if (keyHeld_[Index(k)]) keyUp_[Index(k)] = true;
    keyHeld_[Index(k)] = false;
  }
  // A press that starts this frame moves the pointer without motion: a tap is not a swipe.
  delta_ = buttonDown_ ? Vector2(0, 0) : position_ - before;
}

namespace {
InputState*& Bound() {
  static InputState* bound = nullptr;
  return bound;
}
InputState& Fallback() {
  static InputState state;
  return state;
}
}  // namespace

void Input::Bind(InputState* state) { Bound() = state; }
// With nothing bound, queries read a shared idle state instead of dereferencing null.
InputState& Input::state() { return Bound() ? *Bound() : Fallback(); }

bool Input::GetMouseButtonDown(int button) { return button == 0 && state().buttonDown(); }
bool Input::GetMouseButton(int button) { return button == 0 && state().button(); }
bool Input::GetMouseButtonUp(int button) { return button == 0 && state().buttonUp(); }
Vector3 Input::mousePosition() { return Vector3(state().position(), 0.f); }
float Input::GetAxis(std::string_view axis) {
  if (axis == "Mouse X") return state().delta().x;
  if (axis == "Mouse Y") return state().delta().y;
  return 0.f;
}
bool Input::GetKeyDown(KeyCode key) { return state().keyDown(key); }
bool Input::GetKey(KeyCode key) { return state().key(key); }
bool Input::GetKeyUp(KeyCode key) { return state().keyUp(key); }
// The frame of the release still counts as a touch, so callers can see it end.
int Input::touchCount() { return state().button() || state().buttonUp() ? 1 : 0; }
void Input::SetCursorVisible(bool visible) { state().cursorVisible = visible; }

namespace {
struct Named {
  std::string_view name;
  KeyCode key;
};
constexpr Named kNamed[] = {
    {"space", KeyCode::Space},   {"return", KeyCode::Return},   {"enter", KeyCode::Return},
    {"escape", KeyCode::Escape}, {"backspace", KeyCode::Backspace}, {"tab", KeyCode::Tab},
    {"left", KeyCode::LeftArrow}, {"right", KeyCode::RightArrow}, {"up", KeyCode::UpArrow},
    {"down", KeyCode::DownArrow},
};
}  // namespace

KeyCode KeyFromName(std::string_view name) {
  std::string lower(name);
  // The cast matters because std::tolower is undefined for negative values other than EOF, which a
  // plain char can hold.
  for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  if (lower.size() == 1) {
    const char c = lower[0];
    // Relies on the letters being consecutive in KeyCode: "c" gives A + 2, which is C. The digits
    // work the same way from Alpha0.
    if (c >= 'a' && c <= 'z') return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (c - 'a'));
    if (c >= '0' && c <= '9') return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (c - '0'));
  }
  for (const Named& n : kNamed)
    if (n.name == lower) return n.key;
  return KeyCode::None;
}

std::string_view KeyName(KeyCode key) {
  // Static because the returned views point into these strings and must outlive the call.
  static const std::string letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  static const std::string digits = "0123456789";
  const int k = static_cast<int>(key);
  if (key >= KeyCode::A && key <= KeyCode::Z) return std::string_view(letters).substr(static_cast<size_t>(k - static_cast<int>(KeyCode::A)), 1);
  if (key >= KeyCode::Alpha0 && key <= KeyCode::Alpha9)
    return std::string_view(digits).substr(static_cast<size_t>(k - static_cast<int>(KeyCode::Alpha0)), 1);
  switch (key) {
    case KeyCode::Space: return "Space";
    case KeyCode::Return: return "Return";
    case KeyCode::Escape: return "Escape";
    case KeyCode::Backspace: return "Backspace";
    case KeyCode::Tab: return "Tab";
    case KeyCode::LeftArrow: return "Left";
    case KeyCode::RightArrow: return "Right";
    case KeyCode::UpArrow: return "Up";
    case KeyCode::DownArrow: return "Down";
    default: return "None";
  }
}

}  // namespace engine
