#include "StartupClock.h"

#include <chrono>

namespace app {

namespace {
const std::chrono::steady_clock::time_point kProgramStart = std::chrono::steady_clock::now();
}

double SecondsSinceProgramStart() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - kProgramStart).count();
}

}  // namespace app
