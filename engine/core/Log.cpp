/*
 * Sends each line to the innermost live capture and, unless that one is quiet, to stderr. Captures
 * form a chain through previous_, so they must be destroyed in reverse order of creation.
 */
#include "engine/core/Log.h"

#include <cstdio>

namespace engine {

Log::Capture*& Log::CurrentCapture() {
  static Capture* current = nullptr;
  return current;
}

void Log::Write(LogLevel level, const std::string& line) {
  Capture* capture = CurrentCapture();
  // Stored without the level prefix, so Contains() searches the bare text.
  if (capture) capture->lines_.push_back(line);
  if (capture && capture->quiet_) return;
  const char* prefix = level == LogLevel::Error ? "error: " : level == LogLevel::Warning ? "warning: " : "";
  std::fprintf(stderr, "%s%s\n", prefix, line.c_str());
}

Log::Capture::Capture(bool quiet) : quiet_(quiet), previous_(CurrentCapture()) { CurrentCapture() = this; }

Log::Capture::~Capture() { CurrentCapture() = previous_; }

bool Log::Capture::Contains(const std::string& needle) const {
  for (const auto& l : lines_)
    if (l.find(needle) != std::string::npos) return true;
  return false;
}

}  // namespace engine
