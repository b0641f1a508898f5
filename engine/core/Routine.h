#pragma once
// Routines: timed sequences written as C++20 coroutines.
//
//   Routine Blink(Ref<SceneObject> target) {
//     co_await WaitForSeconds(0.5f);
//     if (target) target->SetActive(false);   // re-check a Ref after every wait
//   }
//   owner.StartCoroutine(Blink(obj));
//
// A wait of s seconds ends at the first frame at which at least s seconds have passed since it began,
// and never in the frame it began. `co_await other` runs a nested routine to its end. Routines resume in
// step 6 of the frame, after every Update.
//
// g++ 12 destroys some temporaries of a co_await expression twice (GCC bug 100611): awaiter factories
// take only trivially destructible arguments. Capture Refs and plain values in wait predicates, never
// std::function or strings; or name the awaiter first (`auto w = WaitUntilAny(fn); co_await w;`).
// Never hold references or reference parameters across a wait.
#include <coroutine>
#include <cstdint>
#include <type_traits>
#include <utility>

namespace engine {

namespace detail {
enum class WaitKind : uint8_t { None, Scaled, Realtime, Frame, Predicate };
struct Wait {
  WaitKind kind = WaitKind::None;
  bool untilTrue = true;          // WaitUntil vs WaitWhile
  uint64_t beganFrame = 0;
  double until = 0;               // clock value at which a timed wait is over
  bool (*predicate)(void*) = nullptr;
  void* context = nullptr;
};
// The clock values the runner needs; defined in RoutineRunner.cpp.
uint64_t RoutineFrame();
double RoutineScaledNow();
double RoutineRealNow();
}  // namespace detail

class Routine {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  struct FinalAwaiter {
    bool await_ready() const noexcept { return false; }
    std::coroutine_handle<> await_suspend(Handle self) noexcept;
    void await_resume() const noexcept {}
  };

  struct promise_type {
    detail::Wait wait;
    Handle parent;  // the routine waiting on this one, if nested
    Handle child;   // the nested routine this one waits on
    Routine get_return_object() noexcept { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept;
  };

  Routine() noexcept = default;
  explicit Routine(Handle h) noexcept : handle_(h) {}
  Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
  Routine& operator=(Routine&& other) noexcept {
    if (this != &other) {
      Reset();
      handle_ = std::exchange(other.handle_, nullptr);
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { Reset(); }

  bool valid() const noexcept { return static_cast<bool>(handle_); }
  Handle Release() noexcept { return std::exchange(handle_, nullptr); }

  // `co_await routine`: runs it at once up to its first wait; the awaiting routine continues when it ends.
  struct NestedAwaiter {
    Handle child;
    bool await_ready() const noexcept { return !child || child.done(); }
    std::coroutine_handle<> await_suspend(Handle parent) noexcept {
      child.promise().parent = parent;
      parent.promise().child = child;
      return child;
    }
    void await_resume() const noexcept {}
  };
  NestedAwaiter operator co_await() & noexcept { return NestedAwaiter{handle_}; }
  NestedAwaiter operator co_await() && noexcept { return NestedAwaiter{handle_}; }

 private:
  void Reset() noexcept {
    // Idempotent on purpose: a second destructor call (see the g++ note above) finds nothing to free.
    if (handle_) {
      Handle h = handle_;
      handle_ = nullptr;
      h.destroy();
    }
  }
  Handle handle_;
};

// Identifies a started routine; StopCoroutine takes it. An empty handle (id 0) names nothing.
struct RoutineHandle {
  uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
  friend bool operator==(RoutineHandle, RoutineHandle) = default;
};

namespace detail {
struct TimedAwaiter {
  WaitKind kind;
  double seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) noexcept {
    Wait& w = h.promise().wait;
    w.kind = kind;
    w.beganFrame = RoutineFrame();
    w.until = (kind == WaitKind::Realtime ? RoutineRealNow() : RoutineScaledNow()) + seconds;
  }
  void await_resume() const noexcept {}
};
struct FrameAwaiter {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) noexcept {
    Wait& w = h.promise().wait;
    w.kind = WaitKind::Frame;
    w.beganFrame = RoutineFrame();
  }
  void await_resume() const noexcept {}
};
template <class F>
struct PredicateAwaiter {
  F predicate;
  bool untilTrue;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) noexcept {
    Wait& w = h.promise().wait;
    w.kind = WaitKind::Predicate;
    w.untilTrue = untilTrue;
    w.beganFrame = RoutineFrame();
    w.predicate = [](void* self) { return static_cast<bool>(static_cast<PredicateAwaiter*>(self)->predicate()); };
    w.context = this;
  }
  void await_resume() const noexcept {}
};
}  // namespace detail

// Waits on the scaled game clock (halts while the time scale is 0).
inline detail::TimedAwaiter WaitForSeconds(float seconds) { return {detail::WaitKind::Scaled, seconds}; }
// Waits on real time, unaffected by the time scale.
inline detail::TimedAwaiter WaitForSecondsRealtime(float seconds) { return {detail::WaitKind::Realtime, seconds}; }
// Resumes in the next frame.
inline detail::FrameAwaiter NextFrame() { return {}; }

// Resumes at the first frame (after this one) at which pred() is true.
template <class F>
detail::PredicateAwaiter<F> WaitUntil(F pred) {
  static_assert(std::is_trivially_destructible_v<F>,
                "WaitUntil takes a predicate that captures only plain values and Refs (see the g++ note)");
  return {std::move(pred), true};
}
// Resumes at the first frame (after this one) at which pred() is false.
template <class F>
detail::PredicateAwaiter<F> WaitWhile(F pred) {
  static_assert(std::is_trivially_destructible_v<F>,
                "WaitWhile takes a predicate that captures only plain values and Refs (see the g++ note)");
  return {std::move(pred), false};
}
// For predicates that own resources: name the awaiter before awaiting it.
template <class F>
detail::PredicateAwaiter<F> WaitUntilAny(F pred) {
  return {std::move(pred), true};
}

}  // namespace engine
