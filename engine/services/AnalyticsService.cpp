/*
 * Forwards each gameplay event to the backend held by the current engine's service registry. The
 * lookup is repeated on every call, so nothing is cached here and events follow whichever backend
 * is registered at that moment.
 */
#include "engine/services/AnalyticsService.h"

#include "engine/core/Engine.h"

namespace engine {

namespace {
AnalyticsBackend* Backend() { return Engine::Current().services().Get<AnalyticsBackend>(); }
}  // namespace

void AnalyticsService::LevelStarted(int level) {
  if (AnalyticsBackend* b = Backend()) b->LevelStarted(level);
}

void AnalyticsService::LevelCompleted(int level) {
  if (AnalyticsBackend* b = Backend()) b->LevelCompleted(level);
}

void AnalyticsService::LevelFailed(int level) {
  if (AnalyticsBackend* b = Backend()) b->LevelFailed(level);
}

void AnalyticsService::CustomEvent(std::string name, int value) {
  if (AnalyticsBackend* b = Backend()) b->CustomEvent(name, value);
}

// Ownership moves into the registry; the caller keeps only a reference.
AnalyticsBackend& AnalyticsService::Install(std::unique_ptr<AnalyticsBackend> backend) {
  return Engine::Current().services().Set<AnalyticsBackend>(std::move(backend));
}

}  // namespace engine
