/*
 * Both readings come from the steady clock, which setting the wall clock does not move; the start
 * point is fixed once, during static initialisation.
 */
#include "StartupClock.h"

#include <chrono>

namespace app {

namespace {
const std::chrono::steady_clock::time_point kProgramStart = std::chrono::steady_clock::now();
}

double SecondsSinceProgramStart() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - kProgramStart).count();
}

long long MonotonicNanoseconds() {
  using namespace std::chrono;
  return static_cast<long long>(duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count());
}

}  // namespace app
