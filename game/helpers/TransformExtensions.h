#pragma once
// Transform helpers: change one axis of a position or scale, and clear a parent's children.
#include "engine/core/Transform.h"

namespace Korvel::Helpers {

class TransformExtensions {
 public:
  TransformExtensions() = delete;

  // One component of the world position; the other two stay.
  static void SetPosX(engine::Transform& transform, float x);
  static void SetPosY(engine::Transform& transform, float y);
  static void SetPosZ(engine::Transform& transform, float z);
  // One component of the local position.
  static void SetLocalPosX(engine::Transform& transform, float x);
  static void SetLocalPosY(engine::Transform& transform, float y);
  static void SetLocalPosZ(engine::Transform& transform, float z);
  // One component of the local scale.
  static void SetScaleX(engine::Transform& transform, float x);
  static void SetScaleY(engine::Transform& transform, float y);
  static void SetScaleZ(engine::Transform& transform, float z);

  // While `transform` has more than `remainingChildCount` children: take the first child (fromTop) or the
  // last, detach it so the count drops at once, and destroy its object, at once (clearImmidiate) or at the
  // end of the frame. The last children remain when clearing from the top, the first ones otherwise.
  // A child of a parent that is inactive in the hierarchy is switched off before it is detached, so a
  // child that is about to go is never woken up by leaving its inactive parent.
  static void ClearChildren(engine::Transform& transform, int remainingChildCount, bool fromTop,
                            bool clearImmidiate);
};

}  // namespace Korvel::Helpers
