/*
 * Creates one event log and passes the same shared pointer to the analytics and social backends it
 * installs, so both are built on a single log for the path.
 */
#include "GameServices.h"

#include "engine/core/Engine.h"
#include "engine/services/AnalyticsService.h"
#include "engine/services/EventLog.h"
#include "engine/services/EventLogAnalytics.h"
#include "engine/services/EventLogSocialSdk.h"
#include "engine/services/SocialSdk.h"

#include <memory>

namespace app {

void InstallGameServices(const std::string& eventsPath) {
  auto log = std::make_shared<engine::EventLog>(eventsPath);
  engine::AnalyticsService::Install(std::make_unique<engine::EventLogAnalytics>(log));
  engine::SocialSdk::Install(std::make_unique<engine::EventLogSocialSdk>(log));
}

}  // namespace app
