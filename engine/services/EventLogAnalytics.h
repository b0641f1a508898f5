#pragma once
// The analytics backend of the program: every event becomes a line of the event log.
#include "engine/services/AnalyticsService.h"
#include "engine/services/EventLog.h"

#include <memory>

namespace engine {

class EventLogAnalytics : public AnalyticsBackend {
 public:
  explicit EventLogAnalytics(std::shared_ptr<EventLog> log) : log_(std::move(log)) {}
  void LevelStarted(int level) override { log_->LevelStarted(level); }
  void LevelCompleted(int level) override { log_->LevelCompleted(level); }
  void LevelFailed(int level) override { log_->LevelFailed(level); }
  void CustomEvent(const std::string& name, int value) override { log_->Custom(name, value); }

 private:
  std::shared_ptr<EventLog> log_;
};

}  // namespace engine
