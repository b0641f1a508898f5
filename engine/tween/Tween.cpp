#include "engine/tween/Tween.h"

#include "engine/core/Time.h"

#include <utility>

namespace engine {

namespace {
constexpr double kClockSlack = 1e-9;  // absorbs the rounding of summed frame times, as timed waits do
}

Tween::Tween(float durationSeconds, Object* target, BeginFn begin, ApplyFn apply)
    : durationSeconds_(durationSeconds > 0.f ? durationSeconds : 0.f),
      hasTarget_(target != nullptr),
      target_(target),
      targetId_(target),
      begin_(std::move(begin)),
      apply_(std::move(apply)) {
  const Clock& clock = Time::clock();
  scaledStart_ = clock.time;
  unscaledStart_ = clock.unscaledTime;
}

Tween& Tween::SetEase(Ease ease) {
  ease_ = ease;
  curve_.reset();
  return *this;
}

Tween& Tween::SetEase(AnimationCurve curve) {
  curve_ = std::move(curve);
  return *this;
}

Tween& Tween::SetDelay(float delaySeconds) {
  // A delay only makes sense before the tween has begun; later it would rewind a running tween.
  if (state_ == State::Waiting) delaySeconds_ = delaySeconds > 0.f ? delaySeconds : 0.f;
  return *this;
}

Tween& Tween::SetUpdate(bool ignoreTimeScale) {
  ignoreTimeScale_ = ignoreTimeScale;
  return *this;
}

Tween& Tween::OnComplete(std::function<void()> callback) {
  onComplete_ = std::move(callback);
  return *this;
}

Tween& Tween::SetLink(Object& owner) {
  hasLink_ = true;
  link_ = &owner;
  return *this;
}

Tween& Tween::SetLink(std::weak_ptr<const void> asset) {
  hasAsset_ = true;
  asset_ = std::move(asset);
  return *this;
}

Tween& Tween::SetTarget(const void* id) {
  targetId_ = id;
  return *this;
}

void Tween::Kill(bool complete) {
  if (!IsActive()) return;
  if (complete && TargetsAlive())
    Finish(true);
  else
    End();
}

bool Tween::TargetsAlive() const {
  if (hasTarget_ && !target_) return false;
  if (hasLink_ && !link_) return false;
  if (hasAsset_ && asset_.expired()) return false;
  return true;
}

float Tween::Blend(float progress) const {
  return curve_ ? curve_->Evaluate(progress) : EaseValue(ease_, progress);
}

void Tween::Step(double scaledNow, double unscaledNow) {
  if (!IsActive()) return;
  if (!TargetsAlive()) {
    End();
    return;
  }
  const double elapsed = ignoreTimeScale_ ? unscaledNow - unscaledStart_ : scaledNow - scaledStart_;
  if (state_ == State::Waiting) {
    if (elapsed + kClockSlack < delaySeconds_) return;
    state_ = State::Running;
    if (begin_) begin_();
  }
  const double running = elapsed - delaySeconds_;
  if (running + kClockSlack >= durationSeconds_) {
    Finish(true);
    return;
  }
  const float progress = static_cast<float>(running / durationSeconds_);
  if (apply_) apply_(Blend(progress < 0.f ? 0.f : progress));
}

void Tween::Finish(bool runCallback) {
  if (state_ == State::Waiting) {
    state_ = State::Running;
    if (begin_) begin_();
  }
  if (apply_) apply_(curve_ ? curve_->Evaluate(1.f) : 1.f);
  completed_ = true;
  End();
  // The callback runs after the tween has ended, so it may start new tweens or kill others on the same
  // target without meeting this one again.
  if (runCallback && onComplete_) {
    auto callback = std::move(onComplete_);
    onComplete_ = nullptr;
    callback();
  }
}

void Tween::End() {
  if (state_ == State::Ended) return;
  state_ = State::Ended;
  // Refs to the tween turn empty now; its memory lives until the runner's next sweep, so the function
  // that is running right now (an apply or a callback that killed it) is never freed under itself.
  ReleaseHandle();
}

}  // namespace engine
