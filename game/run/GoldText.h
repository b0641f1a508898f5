#pragma once
// The popup's animation: each time its object is shown it rises and grows, holds, fades its label
// (child 0) and image (child 1), and finally destroys the whole popup (its parent).
#include "engine/ComponentApi.h"

class GoldText : public engine::Component {
 public:
  static constexpr float kStartY = -1.5f;
  static constexpr float kRiseToY = 0.6f;
  static constexpr float kGrowTo = 0.5f;
  static constexpr float kRiseSeconds = 0.2f;
  static constexpr float kHoldSeconds = 0.2f;
  static constexpr float kFadeSeconds = 0.25f;
  static constexpr float kLingerSeconds = 2.f;

  void OnEnable() override;

 private:
  engine::Routine Animate();
};
