/*
 * Builds time-sorted key lists and evaluates them as piecewise cubics. The constructor sorts once
 * and AddKey inserts in place, so the binary search in Evaluate can rely on the order. The factory
 * functions only choose keys and tangents; Evaluate shapes what lies between.
 */
#include "engine/anim/AnimationCurve.h"

#include "engine/math/Math.h"

#include <algorithm>
#include <cmath>

namespace engine {

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : keys_(std::move(keys)) {
  std::stable_sort(keys_.begin(), keys_.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

int AnimationCurve::AddKey(const Keyframe& key) {
  auto at = std::upper_bound(keys_.begin(), keys_.end(), key.time,
                             [](float t, const Keyframe& k) { return t < k.time; });
  // The search finds the place after keys of the same time: adding time 1 to keys at 0, 1, 1, 2
  // returns index 3.
  at = keys_.insert(at, key);
  return static_cast<int>(at - keys_.begin());
}

float AnimationCurve::Evaluate(float time) const {
  if (keys_.empty()) return 0.f;
  // NaN fails both range checks below, and the search would then give end(), which must not be
  // dereferenced.
  if (std::isnan(time)) return keys_.front().value;
  if (time <= keys_.front().time) return keys_.front().value;
  if (time >= keys_.back().time) return keys_.back().value;
  // The segment whose right key is the first one later than `time`.
  auto right = std::upper_bound(keys_.begin(), keys_.end(), time,
                                [](float t, const Keyframe& k) { return t < k.time; });
  const Keyframe& k1 = *right;
  const Keyframe& k0 = *(right - 1);
  const float span = k1.time - k0.time;
  if (span <= 0.f) return k1.value;
  if (!std::isfinite(k0.outTangent) || !std::isfinite(k1.inTangent)) return k0.value;
  const float s = (time - k0.time) / span;
  const float s2 = s * s;
  const float s3 = s2 * s;
  const float h00 = 2.f * s3 - 3.f * s2 + 1.f;
  const float h10 = s3 - 2.f * s2 + s;
  const float h01 = -2.f * s3 + 3.f * s2;
  const float h11 = s3 - s2;
  // Tangents are slopes per unit of time while s runs from 0 to 1, hence the factor span.
  // Linear(0, 0, 2, 10) at time 1 has s = 0.5 and slope 5: 0 + 0.125*2*5 + 0.5*10 - 0.125*2*5 = 5.
  return h00 * k0.value + h10 * span * k0.outTangent + h01 * k1.value + h11 * span * k1.inTangent;
}

AnimationCurve AnimationCurve::Linear(float timeStart, float valueStart, float timeEnd, float valueEnd) {
  // Equal times would divide by zero; with slope 0 the curve jumps from valueStart to valueEnd
  // just after that time.
  const float slope = timeEnd == timeStart ? 0.f : (valueEnd - valueStart) / (timeEnd - timeStart);
  return AnimationCurve({{timeStart, valueStart, 0, slope}, {timeEnd, valueEnd, slope, 0}});
}

AnimationCurve AnimationCurve::Constant(float timeStart, float timeEnd, float value) {
  return AnimationCurve({{timeStart, value, 0, 0}, {timeEnd, value, 0, 0}});
}

AnimationCurve AnimationCurve::EaseOutBack() {
  // Keys on the back-out shape 1 + 2.70158 (t-1)^3 + 1.70158 (t-1)^2 with its own slopes: it leaves 0
  // steeply, peaks at 1.1 where its slope is zero, and comes back flat onto 1.
  constexpr float c1 = 1.70158f;
  constexpr float c3 = c1 + 1.f;
  // With u = t - 1 the slope is 3*c3*u^2 + 2*c1*u, which is zero at u = -0.42, so t = 0.58.
  constexpr float peakTime = 1.f - 2.f * c1 / (3.f * c3);
  const float u = peakTime - 1.f;
  const float peakValue = 1.f + c3 * u * u * u + c1 * u * u;
  const float startSlope = 3.f * c3 - 2.f * c1;
  return AnimationCurve({{0.f, 0.f, startSlope, startSlope}, {peakTime, peakValue, 0.f, 0.f}, {1.f, 1.f, 0.f, 0.f}});
}

AnimationCurve AnimationCurve::EaseInSine() {
  // 1 - cos(t pi/2) sampled at 0, 0.5 and 1 with its exact slopes (0, pi/2 sin(pi/4), pi/2).
  const float halfPi = Mathf::PI * 0.5f;
  const float midSlope = halfPi * std::sin(Mathf::PI * 0.25f);
  const float midValue = 1.f - std::cos(Mathf::PI * 0.25f);
  return AnimationCurve({{0.f, 0.f, 0.f, 0.f}, {0.5f, midValue, midSlope, midSlope}, {1.f, 1.f, halfPi, halfPi}});
}

}  // namespace engine
