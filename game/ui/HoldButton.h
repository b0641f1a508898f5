#pragma once
// A button that acts once when pressed and then keeps acting while it is held: after a quarter of a second,
// then every tenth of a second, in scaled game time. The stat rows use it so that one long press buys level
// after level. It needs an EventTrigger on its object; it hooks pointer-down and pointer-up there when it
// starts.
#include "engine/ComponentApi.h"
#include "engine/ui/Image.h"
#include "engine/ui/UIEvent.h"

#include <string>

namespace Korvel::Helpers {

class HoldButton : public engine::Component {
 public:
  // The first repeat waits longer than the rest, so a tap stays a single action.
  static constexpr float kFirstRepeatSeconds = 0.25f;
  static constexpr float kRepeatSeconds = 0.1f;

  // The button's look and state.
  struct ButtonValues {
    engine::Ref<engine::Image> image;  // the picture and the pointer target
    std::string normalImage;           // sprite ids
    std::string pressedImage;
    std::string disabledImage;
    bool interactable = true;
    bool isPressed = false;

    void SetInteractable(bool value);
    void Down();
    void Up();
  };

  ButtonValues buttonValues;
  engine::UIEvent<> onClick;  // run once per press and once per repeat
  engine::RoutineHandle holdSequence;

  bool interactable() const { return buttonValues.interactable; }
  void interactable(bool value) { buttonValues.SetInteractable(value); }

  void OnHoldBegin();
  void OnHoldEnd();
  void OnClick() { onClick.Invoke(); }

  void Start() override;

 private:
  engine::Routine HoldEnum();
};

}  // namespace Korvel::Helpers
