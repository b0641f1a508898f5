#pragma once
// An analytics backend for tests: keeps every event in order.
#include "engine/services/AnalyticsService.h"

#include <ostream>
#include <string>
#include <vector>

namespace engine {

struct AnalyticsEvent {
  enum class Kind { LevelStarted, LevelCompleted, LevelFailed, Custom };
  Kind kind = Kind::Custom;
  int level = 0;     // the three level events
  std::string name;  // custom events
  int value = 0;     // custom events

  static AnalyticsEvent Started(int level) { return {Kind::LevelStarted, level, {}, 0}; }
  static AnalyticsEvent Completed(int level) { return {Kind::LevelCompleted, level, {}, 0}; }
  static AnalyticsEvent Failed(int level) { return {Kind::LevelFailed, level, {}, 0}; }
  static AnalyticsEvent Custom(std::string name, int value) { return {Kind::Custom, 0, std::move(name), value}; }
  friend bool operator==(const AnalyticsEvent&, const AnalyticsEvent&) = default;
};

// Readable test failures: "level_started(3)", "custom(name, 5)".
std::ostream& operator<<(std::ostream& out, const AnalyticsEvent& event);

class RecordingAnalytics : public AnalyticsBackend {
 public:
  // Installs a fresh recorder as the current world's analytics backend and returns it.
  static RecordingAnalytics& Install() {
    return static_cast<RecordingAnalytics&>(AnalyticsService::Install(std::make_unique<RecordingAnalytics>()));
  }
  void LevelStarted(int level) override { events.push_back(AnalyticsEvent::Started(level)); }
  void LevelCompleted(int level) override { events.push_back(AnalyticsEvent::Completed(level)); }
  void LevelFailed(int level) override { events.push_back(AnalyticsEvent::Failed(level)); }
  void CustomEvent(const std::string& name, int value) override {
    events.push_back(AnalyticsEvent::Custom(name, value));
  }

  std::vector<AnalyticsEvent> events;
};

}  // namespace engine
