#pragma once
// The social SDK backend of the program: every app activation becomes a line of the event log.
#include "engine/services/EventLog.h"
#include "engine/services/SocialSdk.h"

#include <memory>

namespace engine {

class EventLogSocialSdk : public SocialSdkBackend {
 public:
  explicit EventLogSocialSdk(std::shared_ptr<EventLog> log) : log_(std::move(log)) {}
  void LogAppActivation() override { log_->AppActivation(); }

 private:
  std::shared_ptr<EventLog> log_;
};

}  // namespace engine
