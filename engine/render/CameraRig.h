#pragma once
// A virtual camera rig on the camera's object (or on a parent of it): in LateUpdate, after the frame's
// updates and tweens moved the target, it moves its object toward `follow`'s position plus `followOffset`,
// smoothed with the time constant `damping` (scaled seconds; 0 snaps), optionally turns it to face
// `lookAt`, and adds the shake of its `noise` channel on top.
// The rig keeps its own un-shaken pose, so the shake never accumulates; if other code moves the object
// between two LateUpdates, the rig takes that pose as its new un-shaken pose. Without a follow target the
// rig stays where it is put and only shakes.
#include "engine/core/Component.h"
#include "engine/math/Math.h"
#include "engine/core/Ref.h"
#include "engine/render/CameraNoise.h"

namespace engine {

class CameraRig : public Component {
 public:
  // Designer fields.
  Ref<Transform> follow;
  Vector3 followOffset{0, 0, 0};  // world space
  float damping = 0.f;
  Ref<Transform> lookAt;

  CameraNoise noise;

  // The pose without the shake.
  const Vector3& basePosition() const { return basePosition_; }
  const Quaternion& baseRotation() const { return baseRotation_; }

  void LateUpdate() override;

 private:
  Vector3 basePosition_{0, 0, 0};
  Quaternion baseRotation_{1, 0, 0, 0};
  Vector3 writtenPosition_{0, 0, 0};
  Quaternion writtenRotation_{1, 0, 0, 0};
  bool hasBase_ = false;
};

}  // namespace engine
