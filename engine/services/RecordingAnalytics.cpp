/*
 * Formats an event with just the fields its kind uses.
 */
#include "engine/services/RecordingAnalytics.h"

namespace engine {

std::ostream& operator<<(std::ostream& out, const AnalyticsEvent& event) {
  switch (event.kind) {
    case AnalyticsEvent::Kind::LevelStarted: return out << "level_started(" << event.level << ")";
    case AnalyticsEvent::Kind::LevelCompleted: return out << "level_completed(" << event.level << ")";
    case AnalyticsEvent::Kind::LevelFailed: return out << "level_failed(" << event.level << ")";
    case AnalyticsEvent::Kind::Custom: return out << "custom(" << event.name << ", " << event.value << ")";
  }
  // Reached only when kind holds none of the four enumerators; nothing is printed then.
  return out;
}

}  // namespace engine
