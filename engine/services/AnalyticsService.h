#pragma once
// Gameplay analytics: level started, completed and failed with the level number shown to the player, and
// custom events with a name and one integer.
//
// Contract: each call reaches the installed AnalyticsBackend at once, in call order; with none installed it
// does nothing. The program installs an event-log backend, tests a RecordingAnalytics. Main thread only.
#include <memory>
#include <string>

namespace engine {

class AnalyticsBackend {
 public:
  virtual ~AnalyticsBackend() = default;
  virtual void LevelStarted(int level) = 0;
  virtual void LevelCompleted(int level) = 0;
  virtual void LevelFailed(int level) = 0;
  virtual void CustomEvent(const std::string& name, int value) = 0;
};

class AnalyticsService {
 public:
  static void LevelStarted(int level);
  static void LevelCompleted(int level);
  static void LevelFailed(int level);
  static void CustomEvent(std::string name, int value);

  // Installs `backend` as the current world's analytics backend and returns it.
  static AnalyticsBackend& Install(std::unique_ptr<AnalyticsBackend> backend);
};

}  // namespace engine
