/*
 * Each LateUpdate updates the un-shaken base pose, writes it plus the noise to the transform, and
 * remembers what was written.
 */
#include "engine/render/CameraRig.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"

#include <cmath>

namespace engine {

void CameraRig::LateUpdate() {
  Transform& t = transform();
  const float dt = Time::deltaTime();

  // On the first run, or when the pose is no longer the one written last, the current pose becomes
  // the base.
  if (!hasBase_ || t.position() != writtenPosition_ || t.rotation() != writtenRotation_) {
    basePosition_ = t.position();
    baseRotation_ = t.rotation();
    hasBase_ = true;
  }

  if (follow) {
    const Vector3 target = follow->position() + followOffset;
    if (damping <= 0.f) {
      basePosition_ = target;
    } else if (dt > 0.f) {
      // Exponential approach: the same path whatever the frame rate.
      const float k = 1.f - std::exp(-dt / damping);
      // With damping 0.5 and dt 0.5, k is 1 - 1/e, so about 63% of the gap closes.
      basePosition_ += (target - basePosition_) * k;
    }
  }
  if (lookAt) {
    const Vector3 toTarget = lookAt->position() - basePosition_;
    // A target at the rig's own position gives no direction, so the last rotation stays.
    if (glm::dot(toTarget, toTarget) > 1e-12f) baseRotation_ = LookRotation(toTarget);
  }

  noise.Advance(dt);
  t.SetPositionAndRotation(basePosition_ + baseRotation_ * noise.PositionOffset(),
                           baseRotation_ * noise.RotationOffset());
  writtenPosition_ = t.position();
  writtenRotation_ = t.rotation();
}

}  // namespace engine
