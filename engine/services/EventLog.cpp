#include "engine/services/EventLog.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"

#include <cmath>
#include <system_error>

namespace engine {

namespace {

// True when the file ends inside a line: the last run was killed, or its disk filled, in the middle of one.
bool EndsInsideALine(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in || in.tellg() <= 0) return false;
  in.seekg(-1, std::ios::end);
  char last = '\n';
  return in.get(last) && last != '\n';
}

}  // namespace

EventLog::EventLog(std::filesystem::path path) : path_(std::move(path)) {
  std::error_code ec;
  if (path_.has_parent_path()) std::filesystem::create_directories(path_.parent_path(), ec);
  // A pipe or a device would block the open or swallow the log; only a file (or a new one) is appended to.
  const auto status = std::filesystem::status(path_, ec);
  if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
    Log::Error("Event log: \"{}\" is not a regular file; no events are written this session. Choose a file with "
               "--events PATH",
               path_.string());
    return;
  }
  const bool tornLastLine = EndsInsideALine(path_);
  out_.open(path_, std::ios::out | std::ios::app | std::ios::binary);
  if (!out_.is_open()) {
    Log::Error("Event log: cannot open \"{}\" for appending; no events are written this session. Make the folder "
               "writable or choose another file with --events PATH",
               path_.string());
    return;
  }
  // The torn line is ended, so that it costs only itself and not this run's first line as well.
  if (tornLastLine) out_ << '\n' << std::flush;
}

nlohmann::ordered_json EventLog::Line(const char* event) {
  nlohmann::ordered_json line;
  // Microseconds are plenty for reading a timeline, and keep frame sums like 0.1 from printing as
  // 0.09999999999999999.
  line["t"] = std::round(Time::realtimeSinceStartupAsDouble() * 1e6) / 1e6;
  line["event"] = event;
  return line;
}

void EventLog::LevelStarted(int level) {
  auto line = Line("level_started");
  line["level"] = level;
  Append(line);
}

void EventLog::LevelCompleted(int level) {
  auto line = Line("level_completed");
  line["level"] = level;
  Append(line);
}

void EventLog::LevelFailed(int level) {
  auto line = Line("level_failed");
  line["level"] = level;
  Append(line);
}

void EventLog::Custom(const std::string& name, int value) {
  auto line = Line("custom");
  line["name"] = name;
  line["value"] = value;
  Append(line);
}

void EventLog::AppActivation() { Append(Line("app_activation")); }

void EventLog::Append(const nlohmann::ordered_json& line) {
  if (!out_.is_open()) return;
  // A name that is not valid UTF-8 must not throw out of a game event: replace the bad bytes.
  out_ << line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << '\n';
  out_.flush();
  if (!out_) {
    if (!writeFailureLogged_)
      Log::Error("Event log: writing to \"{}\" failed (disk full or file removed?); events may be missing",
                 path_.string());
    writeFailureLogged_ = true;
    out_.clear();
  }
}

}  // namespace engine
