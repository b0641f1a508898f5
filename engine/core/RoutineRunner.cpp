/*
 * Drives coroutines across frames. Start takes over a routine's frame and runs it to its first
 * wait; ResumeDue later checks the innermost nested routine of each entry and resumes it once its
 * recorded wait is over. Entries are reached by index and emptied in place, so routines may start
 * or stop others during a pass, and Compact closes the gaps afterwards.
 */
#include "engine/core/RoutineRunner.h"

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

#include <cassert>
#include <cstdlib>

namespace engine {

namespace detail {
uint64_t RoutineFrame() { return Time::frameCount(); }
double RoutineScaledNow() { return Time::timeAsDouble(); }
double RoutineRealNow() { return Time::realtimeSinceStartupAsDouble(); }
}  // namespace detail

std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle self) noexcept {
  Handle parent = self.promise().parent;
  if (parent) {
    // Clear the parent's link before handing control back: the parent frees this frame when it resumes.
    parent.promise().child = nullptr;
    self.promise().parent = nullptr;
    // Returning the handle continues the parent within the same resume call; a root returns the
    // no-op handle instead, which brings control back to Run.
    return parent;
  }
  return std::noop_coroutine();
}

void Routine::promise_type::unhandled_exception() noexcept {
  Log::Error("A routine threw an exception; routines must not throw");
  std::abort();
}

namespace {
constexpr double kClockSlack = 1e-9;  // absorbs the rounding of summed frame times

// Only the innermost routine holds the current wait; the outer ones are suspended on their child.
Routine::Handle Leaf(Routine::Handle h) {
  while (h.promise().child) h = h.promise().child;
  return h;
}

bool IsOver(const detail::Wait& w, uint64_t frame, double scaledNow, double realNow) {
  // Even a wait of 0 seconds begun in frame 10 ends in frame 11 at the earliest.
  if (frame <= w.beganFrame) return false;
  switch (w.kind) {
    case detail::WaitKind::Scaled:
      // Ten frames of 0.1 s sum to 0.9999999999999999, so without the slack a wait of 1 s would
      // end a frame late.
      return scaledNow + kClockSlack >= w.until;
    case detail::WaitKind::Realtime:
      return realNow + kClockSlack >= w.until;
    case detail::WaitKind::Frame:
    case detail::WaitKind::None:
      return true;
    case detail::WaitKind::Predicate:
      return w.predicate(w.context) == w.untilTrue;
  }
  return true;
}
}  // namespace

RoutineRunner::~RoutineRunner() {
  for (auto& e : entries_)
    if (e.root) e.root.destroy();
}

RoutineHandle RoutineRunner::Start(Component& owner, Routine routine) {
  if (!routine.valid()) return {};
  Entry e;
  e.root = routine.Release();
  e.owner = &owner;
  e.id = nextId_++;
  ++owner.routineCount_;
  entries_.push_back(e);
  const RoutineHandle handle{e.id};
  Run(entries_.size() - 1);
  return handle;
}

void RoutineRunner::Run(size_t index) {
  entries_[index].running = true;
  Routine::Handle leaf = Leaf(entries_[index].root);
  // While the depth is above 0, ResumeDue does not compact, because an outer Run still relies on
  // its index.
  ++resumeDepth_;
  leaf.resume();
  --resumeDepth_;
  // The vector may have grown during the resume; index still names the same entry.
  Entry& e = entries_[index];
  e.running = false;
  if (e.root.done() || e.stopRequested) Finish(index);
}

void RoutineRunner::Finish(size_t index) {
  Entry& e = entries_[index];
  if (!e.root) return;
  Routine::Handle root = e.root;
  // Emptied before destroy, since destructors of the frame's locals may call back into the runner:
  // a second Finish then returns early, and e is not used again.
  e.root = nullptr;
  if (e.owner && e.owner->routineCount_ > 0) --e.owner->routineCount_;
  e.owner = nullptr;
  ++removed_;
  root.destroy();  // frees nested routines too: the parent's frame owns them
}

void RoutineRunner::Stop(RoutineHandle handle) {
  if (!handle) return;
  for (size_t i = 0; i < entries_.size(); ++i) {
    Entry& e = entries_[i];
    if (e.id != handle.id || !e.root) continue;
    if (e.running) {
      e.stopRequested = true;  // a routine that stops itself is stopped once it has suspended
    } else {
      Finish(i);
    }
    return;
  }
}

void RoutineRunner::StopAll(Component& owner) {
  // The count spares owners without routines the scan of all entries.
  if (owner.routineCount_ == 0) return;
  for (size_t i = 0; i < entries_.size(); ++i) {
    Entry& e = entries_[i];
    if (e.owner != &owner || !e.root) continue;
    if (e.running) {
      e.stopRequested = true;
    } else {
      Finish(i);
    }
  }
}

void RoutineRunner::ResumeDue(uint64_t frame, double scaledNow, double realNow) {
  const size_t n = entries_.size();  // routines started during this pass wait for the next frame
  for (size_t i = 0; i < n; ++i) {
    if (!entries_[i].root || entries_[i].running) continue;
    Routine::Handle leaf = Leaf(entries_[i].root);
    if (!IsOver(leaf.promise().wait, frame, scaledNow, realNow)) continue;
    Run(i);
  }
  if (resumeDepth_ == 0) Compact();
}

void RoutineRunner::Compact() {
  // Waits until a quarter of the entries are gaps: of 100 entries, 24 gaps stay and 25 are closed.
  if (removed_ == 0 || removed_ * 4 < entries_.size()) return;
  size_t out = 0;
  for (size_t i = 0; i < entries_.size(); ++i)
    if (entries_[i].root) entries_[out++] = entries_[i];
  entries_.resize(out);
  removed_ = 0;
}

size_t RoutineRunner::runningCount() const {
  size_t count = 0;
  for (const auto& e : entries_)
    if (e.root) ++count;
  return count;
}

}  // namespace engine
