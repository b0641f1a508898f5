/*
 * Returns seconds from the thread's processor clock, or from the steady clock when that one is
 * undefined or its read fails.
 */
#include "engine/core/ThreadClock.h"

#include <chrono>
#include <ctime>

namespace engine {

double ThreadCpuSeconds() {
#if defined(CLOCK_THREAD_CPUTIME_ID)
  timespec ts{};
  if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts) == 0) return static_cast<double>(ts.tv_sec) + ts.tv_nsec * 1e-9;
#endif
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace engine
