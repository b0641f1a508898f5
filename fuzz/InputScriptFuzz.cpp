// The --input script parser fed with fuzzed text. An accepted script is sorted by time, and every time and
// coordinate in it is a finite number.
#include "ScriptedInput.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const app::ScriptParseResult parsed = app::ParseScript(text, "input.txt");
  if (!parsed.error.empty()) {
    if (!parsed.actions.empty()) std::abort();  // a refused script plays nothing
    return 0;
  }
  double last = 0;
  for (const app::ScriptAction& a : parsed.actions) {
    if (!std::isfinite(a.seconds) || a.seconds < last || !std::isfinite(a.x) || !std::isfinite(a.y)) std::abort();
    last = a.seconds;
  }
  return 0;
}
