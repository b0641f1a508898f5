/*
 * Looks up the audio backend in the current engine's services on each call, filling the gap on
 * first need.
 */
#include "engine/audio/AudioBackend.h"

#include "engine/audio/NullAudioBackend.h"
#include "engine/core/Engine.h"

namespace engine {

AudioBackend& AudioBackend::Current() {
  ServiceRegistry& services = Engine::Current().services();
  if (AudioBackend* backend = services.Get<AudioBackend>()) return *backend;
  return services.Set<AudioBackend>(std::make_unique<NullAudioBackend>());
}

}  // namespace engine
