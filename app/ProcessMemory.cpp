/*
 * Scans the kernel's status text line by line for two figures; a line that is absent leaves its
 * field at zero.
 */
#include "ProcessMemory.h"

#include <cstdio>

namespace app {

ProcessMemory ReadProcessMemory() {
  ProcessMemory m;
  std::FILE* f = std::fopen("/proc/self/status", "r");
  if (!f) return m;
  char line[256];
  while (std::fgets(line, sizeof line, f)) {
    long value = 0;
    if (std::sscanf(line, "VmRSS: %ld", &value) == 1) m.rssKb = value;
    if (std::sscanf(line, "VmHWM: %ld", &value) == 1) m.peakKb = value;
  }
  std::fclose(f);
  return m;
}

}  // namespace app
