/*
 * Asks getrusage about the calling thread alone; where RUSAGE_THREAD is not defined or the call
 * fails, both counts stay zero.
 */
#include "ThreadInterruptions.h"

#include <sys/resource.h>

namespace app {

ThreadInterruptions ReadThreadInterruptions() {
  ThreadInterruptions counts;
#if defined(RUSAGE_THREAD)
  rusage usage{};
  if (getrusage(RUSAGE_THREAD, &usage) == 0) {
    counts.pageFaults = static_cast<uint64_t>(usage.ru_minflt) + static_cast<uint64_t>(usage.ru_majflt);
    counts.preemptions = static_cast<uint64_t>(usage.ru_nivcsw);
  }
#endif
  return counts;
}

}  // namespace app
