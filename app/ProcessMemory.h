#pragma once
// The memory this process holds, as the system counts it: resident now and the peak so far, in kB.
namespace app {

struct ProcessMemory {
  long rssKb = 0;
  long peakKb = 0;
};

// From /proc/self/status; zeros where there is none (not Linux, or no /proc).
ProcessMemory ReadProcessMemory();

}  // namespace app
