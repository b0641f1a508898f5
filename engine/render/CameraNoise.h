#pragma once
// The noise channel of a CameraRig: a smooth shake of the camera's position and rotation.
// The offset scales with `amplitudeGain` and its speed with `frequencyGain`; with an amplitude gain of 0
// there is no offset at all, and with a frequency gain of 0 the shake holds still. Gameplay code sets the
// gains (a bomb hit shakes with amplitude 1 and a high frequency for a moment, then sets both to 0).
#include "engine/math/Math.h"

namespace engine {

struct CameraNoise {
  float amplitudeGain = 0.f;
  float frequencyGain = 0.f;

  // Designer fields: the shake at gains 1.
  float positionAmplitude = 0.05f;  // world units
  float rotationAmplitude = 0.5f;   // degrees
  float frequency = 1.f;            // cycles per second

  // Advances the noise clock by `deltaTime` seconds (at frequency x frequencyGain).
  void Advance(float deltaTime) { phase_ += deltaTime * frequency * frequencyGain; }
  // The offsets at the current phase, in the camera's local axes.
  Vector3 PositionOffset() const;
  Quaternion RotationOffset() const;
  float phase() const { return phase_; }

 private:
  float phase_ = 0.f;
};

}  // namespace engine
