#pragma once
// What the system did to the calling thread behind its back, as counts that only grow: page faults it
// served (a first touch of fresh memory costs the frame kernel time) and times it took the processor away
// (another program ran on the core meanwhile and the thread came back to cold caches). The measuring mode
// tells a frame that paid for those apart from one that cost that much by its own work.
#include <cstdint>

namespace app {

struct ThreadInterruptions {
  uint64_t pageFaults = 0;   // minor and major
  uint64_t preemptions = 0;  // involuntary context switches
};

// Zeros where the platform cannot tell.
ThreadInterruptions ReadThreadInterruptions();

}  // namespace app
