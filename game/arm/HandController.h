#pragma once
// The on-screen hand picture that follows the finger: it sits under the pointer, shows through its
// animator's bool "isHolding" whether the finger is down, and optionally tilts with the pointer's motion.
#include "engine/anim/Animator.h"
#include "engine/ComponentApi.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"

class HandController : public engine::Component {
 public:
  engine::Ref<engine::Animator> _animator;  // bool parameter "isHolding"
  bool _hideMouse = false;                   // hide the system pointer when the hand starts
  bool _swayActive = false;                  // tilt the hand with the pointer's movement
  float intensity = 0;                       // degrees of tilt per pixel of pointer movement
  float smooth = 0;                          // rate of the tilt's blend, per second
  engine::Ref<engine::Camera> UICamera;      // the camera of the interface the hand is drawn in

  void Start() override;
  void Update() override;

  bool isHolding() const { return _isHolding; }
  engine::RectTransform* layoutTransform() const { return layout_.get(); }

 private:
  void Tilt();

  engine::Ref<engine::RectTransform> layout_;
  engine::Quaternion origin_rotation{1, 0, 0, 0};
  bool _isHolding = false;
};
