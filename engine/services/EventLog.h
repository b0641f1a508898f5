#pragma once
// The event log other programs read: one JSON object per line, appended to a file and flushed line by line,
// so a killed app loses at most the line being written. Lines, with members in this order:
//   {"t":T,"event":"level_started","level":N}     (likewise "level_completed" and "level_failed")
//   {"t":T,"event":"custom","name":S,"value":N}
//   {"t":T,"event":"app_activation"}
// T is the world's real seconds since start (realtimeSinceStartup, counted in frames in a headless run),
// rounded to the microsecond.
//
// A last line left torn by an earlier run (killed, or out of disk, in the middle of it) is ended before the
// first line of this run, so that it alone is lost.
//
// Failures never stop the game: a file that cannot be opened logs one line and nothing is written this
// session; a write that fails logs one line (the first time) and later lines are still tried.
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <string>

namespace engine {

class EventLog {
 public:
  // Opens `path` for appending, creating missing parent folders.
  explicit EventLog(std::filesystem::path path);
  EventLog(const EventLog&) = delete;
  EventLog& operator=(const EventLog&) = delete;

  void LevelStarted(int level);
  void LevelCompleted(int level);
  void LevelFailed(int level);
  void Custom(const std::string& name, int value);
  void AppActivation();

  const std::filesystem::path& path() const { return path_; }

 private:
  // A line that begins with "t" and "event"; callers add the event's own members after them.
  static nlohmann::ordered_json Line(const char* event);
  void Append(const nlohmann::ordered_json& line);

  std::filesystem::path path_;
  std::ofstream out_;
  bool writeFailureLogged_ = false;
};

}  // namespace engine
