#pragma once
// A push button: onClick runs when a press that began on the button is released over it. A button that
// is not interactable still takes presses (nothing below it reacts) but never clicks.
#include "engine/ui/PointerHandler.h"
#include "engine/ui/UIEvent.h"

namespace engine {

class Button final : public PointerHandler {
 public:
  bool interactable = true;
  UIEvent<> onClick;

  void Awake() override;
  void OnPointerClick(const PointerEventData& data) override;
};

}  // namespace engine
