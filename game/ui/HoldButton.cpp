/*
 * Turns pointer presses into repeated clicks. Start hooks the pointer events, a press starts the
 * HoldEnum coroutine, and the release stops it; ButtonValues keeps the picture in step with the
 * state.
 */
#include "game/ui/HoldButton.h"

#include "engine/ui/EventTrigger.h"

namespace Korvel::Helpers {

void HoldButton::ButtonValues::SetInteractable(bool value) {
  interactable = value;
  if (!image) return;
  image->raycastTarget = value;
  // `isPressed` is not cleared here, so a button enabled again during a hold returns to its
  // pressed picture.
  if (!value) image->sprite = disabledImage;
  else image->sprite = isPressed ? pressedImage : normalImage;
}

void HoldButton::ButtonValues::Down() {
  isPressed = true;
  if (image) image->sprite = pressedImage;
}

void HoldButton::ButtonValues::Up() {
  isPressed = false;
  if (image) image->sprite = interactable ? normalImage : disabledImage;
}

void HoldButton::Start() {
  auto* trigger = gameObject().GetComponent<engine::EventTrigger>();
  // Reuses the object's trigger when there is one, and adds its entries beside those already
  // there.
  if (!trigger) trigger = &gameObject().AddComponent<engine::EventTrigger>();
  engine::Ref<HoldButton> self(this);
  trigger->AddEntry(engine::EventTriggerType::PointerDown, [self] {
    if (self) self->OnHoldBegin();
  });
  trigger->AddEntry(engine::EventTriggerType::PointerUp, [self] {
    if (self) self->OnHoldEnd();
  });
}

void HoldButton::OnHoldBegin() {
  if (!interactable()) return;
  // The sequence's first action runs inside StartCoroutine, before the pressed look.
  holdSequence = StartCoroutine(HoldEnum());
  buttonValues.Down();
}

void HoldButton::OnHoldEnd() {
  if (!holdSequence) return;
  StopCoroutine(holdSequence);
  buttonValues.Up();
}

// Held for half a second, it acts at about 0, 0.25, 0.35 and 0.45 seconds.
engine::Routine HoldButton::HoldEnum() {
  onClick.Invoke();
  co_await engine::WaitForSeconds(kFirstRepeatSeconds);
  // Checked after each wait, so repeats also end when an action disables the button or the release
  // event never arrives. Enabling it again does not resume them; that takes a new press.
  while (engine::Input::GetMouseButton(0) && interactable()) {
    onClick.Invoke();
    co_await engine::WaitForSeconds(kRepeatSeconds);
  }
}

}  // namespace Korvel::Helpers
