#include "engine/audio/AudioBackend.h"

#include "engine/audio/NullAudioBackend.h"
#include "engine/core/World.h"

namespace engine {

AudioBackend& AudioBackend::Current() {
  ServiceRegistry& services = World::Current().services();
  if (AudioBackend* backend = services.Get<AudioBackend>()) return *backend;
  return services.Set<AudioBackend>(std::make_unique<NullAudioBackend>());
}

}  // namespace engine
