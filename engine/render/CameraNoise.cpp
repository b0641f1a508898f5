#include "engine/render/CameraNoise.h"

#include <cmath>

namespace engine {

namespace {
// A smooth value in [-1, 1]: three sines at unrelated rates, so the shake never visibly repeats.
float Wave(float phase, float seed) {
  const float twoPi = 2.f * Mathf::PI;
  return (std::sin(twoPi * (phase + seed)) * 0.5f + std::sin(twoPi * (phase * 2.13f + seed * 1.7f)) * 0.3f +
          std::sin(twoPi * (phase * 3.71f + seed * 2.9f)) * 0.2f);
}
}  // namespace

Vector3 CameraNoise::PositionOffset() const {
  const float a = positionAmplitude * amplitudeGain;
  if (a == 0.f) return {0, 0, 0};
  return {Wave(phase_, 0.11f) * a, Wave(phase_, 0.37f) * a, Wave(phase_, 0.73f) * a};
}

Quaternion CameraNoise::RotationOffset() const {
  const float a = rotationAmplitude * amplitudeGain;
  if (a == 0.f) return Identity();
  return Euler(Wave(phase_, 0.23f) * a, Wave(phase_, 0.59f) * a, Wave(phase_, 0.91f) * a);
}

}  // namespace engine
