#pragma once
// A curve of keyframes (time, value, in- and out-tangent) evaluated with cubic Hermite segments, as the
// designer draws them. Outside its keys the curve holds the first or last value (clamped). A tangent that
// is not finite makes its segment a step that holds the left key's value. An empty curve evaluates to 0.
#include <vector>

namespace engine {

struct Keyframe {
  float time = 0;
  float value = 0;
  float inTangent = 0;   // slope arriving at the key
  float outTangent = 0;  // slope leaving the key
};

class AnimationCurve {
 public:
  AnimationCurve() = default;
  // Keys in any order; they are kept sorted by time (keys with equal times keep their given order).
  explicit AnimationCurve(std::vector<Keyframe> keys);

  float Evaluate(float time) const;

  // Inserts a key at its place in time order; returns its index.
  int AddKey(const Keyframe& key);
  int AddKey(float time, float value) { return AddKey(Keyframe{time, value, 0, 0}); }
  const std::vector<Keyframe>& keys() const { return keys_; }
  int length() const { return static_cast<int>(keys_.size()); }
  bool empty() const { return keys_.empty(); }

  // A straight line from (timeStart, valueStart) to (timeEnd, valueEnd).
  static AnimationCurve Linear(float timeStart, float valueStart, float timeEnd, float valueEnd);
  static AnimationCurve Constant(float timeStart, float timeEnd, float value);
  // From 0 at t = 0 to 1 at t = 1, rising past 1 (about 1.1 near t = 0.58) before it settles on 1.
  static AnimationCurve EaseOutBack();
  // From 0 at t = 0 to 1 at t = 1, starting flat and speeding up like 1 - cos(t * pi / 2).
  static AnimationCurve EaseInSine();

 private:
  std::vector<Keyframe> keys_;
};

}  // namespace engine
