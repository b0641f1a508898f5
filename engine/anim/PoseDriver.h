#pragma once
// Base of the procedural pose drivers: components that read an Animator's parameters and layer weights
// after each frame's updates and move bones from them, in place of clip playback.
//
// Contract: in LateUpdate (step 8 of the frame), while this driver is enabled and its animator exists and
// is enabled on an active object, Drive is called once with the frame's scaled time times the animator's
// `speed` (0 while the game is paused). A disabled animator freezes the rig where it stands.
// LateUpdate hooks run in creation order: create a rig's driver before the components whose LateUpdate
// reads the bones it moves, so they see this frame's pose.
#include "engine/anim/Animator.h"
#include "engine/core/Component.h"

namespace engine {

class PoseDriver : public Component {
 public:
  // Designer-set; when empty the driver uses the Animator on its own object or nearest ancestor.
  Ref<Animator> animator;

  Animator* ResolveAnimator() const;
  void LateUpdate() final;

 protected:
  virtual void Drive(Animator& animator, float deltaTime) = 0;
};

}  // namespace engine
