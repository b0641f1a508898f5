#include "engine/services/Haptics.h"

#include "engine/core/World.h"

namespace engine {

namespace {
// The flag lives beside the backend so that swapping backends keeps it.
struct HapticsFlag {
  bool enabled = true;
};

HapticsFlag& Flag() {
  ServiceRegistry& services = World::Current().services();
  if (HapticsFlag* flag = services.Get<HapticsFlag>()) return *flag;
  return services.Set<HapticsFlag>(std::make_unique<HapticsFlag>());
}
}  // namespace

void Haptics::Play(HapticPattern pattern) {
  if (!Flag().enabled) return;
  if (HapticsBackend* backend = World::Current().services().Get<HapticsBackend>()) backend->Play(pattern);
}

void Haptics::SetEnabled(bool enabled) { Flag().enabled = enabled; }

bool Haptics::enabled() { return Flag().enabled; }

HapticsBackend& Haptics::Install(std::unique_ptr<HapticsBackend> backend) {
  return World::Current().services().Set<HapticsBackend>(std::move(backend));
}

}  // namespace engine
