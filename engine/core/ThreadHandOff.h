#pragma once
// Work handed to another thread, with the hand-over in the types: a worker reaches only what it is handed, and
// what it fills comes back to the caller through a join. The engine instance and everything its frames call
// are used by one thread at a time; these two are the ways start-up work leaves that thread.
//
// - FillAhead(fill, args...) starts `fill(args...)` on a worker (or, without a thread to spare, at the first
//   get() of the future) and returns the future of what it makes. `fill` is a plain function, so it captures
//   nothing, and its arguments are copies: no pointer or reference into what the caller keeps using can reach
//   the worker (the compiler refuses one).
// - RunSideBySide(onWorker, workerPart, here, callerPart) runs `onWorker(workerPart)` on a worker while
//   `here(callerPart)` runs on this thread, and returns once both are done (without a thread to spare, one after
//   the other). Both are plain functions, so each side reaches only the part it is handed; the two parts must
//   not share anything one of the sides writes.
#include <functional>
#include <future>
#include <system_error>
#include <type_traits>
#include <utility>

namespace engine {

namespace detail {
template <class T>
struct IsReferenceWrapper : std::false_type {};
template <class T>
struct IsReferenceWrapper<std::reference_wrapper<T>> : std::true_type {};

template <class T>
inline constexpr bool kHandedAsCopy = !std::is_pointer_v<T> && !std::is_reference_v<T> &&
                                      !std::is_member_pointer_v<T> && !IsReferenceWrapper<T>::value;
}  // namespace detail

template <class Result, class... Params>
std::future<Result> FillAhead(Result (*fill)(Params...), std::type_identity_t<Params>... args) {
  static_assert((detail::kHandedAsCopy<Params> && ...),
                "a worker gets copies: take the arguments by value, not as pointers or references");
  auto work = [fill, ... copies = std::move(args)]() mutable { return fill(std::move(copies)...); };
  try {
    return std::async(std::launch::async, std::move(work));
  } catch (const std::system_error&) {
    return std::async(std::launch::deferred, std::move(work));
  }
}

template <class WorkerPart, class CallerPart>
void RunSideBySide(void (*onWorker)(WorkerPart&), WorkerPart& workerPart, void (*here)(CallerPart&),
                   CallerPart& callerPart) {
  std::future<void> worker;
  try {
    worker = std::async(std::launch::async, onWorker, std::ref(workerPart));
  } catch (const std::system_error&) {
    onWorker(workerPart);
  }
  here(callerPart);
  if (worker.valid()) worker.get();
}

}  // namespace engine
