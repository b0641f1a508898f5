#pragma once
// One running tween: a value of some target blended from where it stood when the tween began to an end
// value over a duration, shaped by an ease.
//
// Contract:
// - Made by the DO... functions (TransformTweens.h, ValueTweens.h), owned by the scene's TweenRunner,
//   advanced in step 7 of the frame (after routines, before LateUpdate).
// - The duration is scaled seconds unless SetUpdate(true) puts it on real (unscaled) time. It counts from
//   the moment the tween was made: a tween of d seconds sets its end value, exactly, in the first frame at
//   which at least d (plus its delay) seconds have passed, never earlier; a time scale of 0 halts it.
// - The start value is read when the tween begins (at its first step, or when its delay is over).
// - A tween made during the tween step (from an OnComplete) takes its first step in the next frame.
// - OnComplete runs once, after the end value is set. Kill() ends it without the callback; Kill(true)
//   jumps to the end value and runs the callback.
// - When its target (or the object given to SetLink) is destroyed, the tween ends silently: no more
//   writes, no callback. Deactivating the target's object does not stop it.
// - The returned Tween& is valid within the call that made it; hold a Ref<Tween> across frames (it reads
//   as empty once the tween has ended).
#include "engine/anim/AnimationCurve.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/tween/Ease.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace engine {

class TweenRunner;

class Tween final : public Object {
 public:
  // Reads the start value(s) of the target.
  using BeginFn = std::function<void()>;
  // Writes the target at blend factor `e` (0 = start, 1 = end exactly; an overshooting ease leaves [0, 1]).
  using ApplyFn = std::function<void(float e)>;

  Tween(float durationSeconds, Object* target, BeginFn begin, ApplyFn apply);
  ~Tween() override = default;

  Tween& SetEase(Ease ease);
  // The curve maps progress 0..1 onto the blend factor (it is not clamped, so it may overshoot).
  Tween& SetEase(AnimationCurve curve);
  Tween& SetDelay(float delaySeconds);
  // true: advance on real (unscaled) time, unaffected by the time scale.
  Tween& SetUpdate(bool ignoreTimeScale);
  Tween& OnComplete(std::function<void()> callback);
  // Ends the tween silently when `owner` is destroyed (for tweens whose target is not an engine object).
  Tween& SetLink(Object& owner);
  // Ends the tween silently when the shared asset is released (material tweens).
  Tween& SetLink(std::weak_ptr<const void> asset);
  // What DOKill matches this tween by; the target object unless set.
  Tween& SetTarget(const void* id);

  void Kill(bool complete = false);

  bool IsActive() const { return state_ != State::Ended; }
  bool IsComplete() const { return completed_; }
  // True once the start value has been read (the delay is over).
  bool hasBegun() const { return state_ == State::Running; }
  float duration() const { return durationSeconds_; }
  float delay() const { return delaySeconds_; }
  bool ignoresTimeScale() const { return ignoreTimeScale_; }
  Object* target() const { return target_.get(); }
  const void* targetId() const { return targetId_; }

 private:
  friend class TweenRunner;
  enum class State : uint8_t { Waiting, Running, Ended };

  // One step at the clock values of this frame.
  void Step(double scaledNow, double unscaledNow);
  bool TargetsAlive() const;
  float Blend(float progress) const;
  void Finish(bool runCallback);
  void End();

  float durationSeconds_;
  float delaySeconds_ = 0;
  bool ignoreTimeScale_ = false;
  bool hasTarget_ = false;
  bool hasLink_ = false;
  bool hasAsset_ = false;
  bool completed_ = false;
  State state_ = State::Waiting;
  Ease ease_ = Ease::OutQuad;
  std::optional<AnimationCurve> curve_;
  Ref<Object> target_;
  Ref<Object> link_;
  std::weak_ptr<const void> asset_;
  const void* targetId_ = nullptr;
  BeginFn begin_;
  ApplyFn apply_;
  std::function<void()> onComplete_;
  double scaledStart_ = 0;    // the scaled clock when the tween was made
  double unscaledStart_ = 0;  // the unscaled clock when the tween was made
};

}  // namespace engine
