#pragma once
// Where a playing clip is, measured in clip seconds, from a real-time clock and a pitch that may change while
// it plays. Shared by the silent backend (to know when a clip ends) and AudioSource (for its `time`).
#include <cmath>

namespace engine {

class Playhead {
 public:
  void Start(double realNow, float pitch) {
    startReal_ = realNow;
    offset_ = 0;
    pitch_ = Rate(pitch);
  }
  // Keeps the position reached so far and goes on at the new rate.
  void SetPitch(double realNow, float pitch) {
    offset_ = Unwrapped(realNow);
    startReal_ = realNow;
    pitch_ = Rate(pitch);
  }
  // Clip seconds played since Start, not wrapped at the clip's end.
  double Unwrapped(double realNow) const { return offset_ + (realNow - startReal_) * pitch_; }
  // True while a clip of `duration` seconds is still sounding.
  bool IsSounding(double realNow, double duration, bool loop) const {
    return loop || Unwrapped(realNow) < duration;
  }
  // Position inside the clip: wrapped for loops, held at the end otherwise.
  double Position(double realNow, double duration, bool loop) const {
    const double p = Unwrapped(realNow);
    if (duration <= 0) return 0;
    if (loop) return std::fmod(p, duration);
    return p < duration ? p : duration;
  }

 private:
  // A negative pitch plays backwards on real mixers; its length is the same, so only the rate matters here.
  static double Rate(float pitch) { return std::fabs(static_cast<double>(pitch)); }
  double startReal_ = 0;
  double offset_ = 0;
  double pitch_ = 1;
};

}  // namespace engine
