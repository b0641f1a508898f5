/*
 * Passes haptic patterns to the registered backend while the on/off flag allows it. Flag and
 * backend both live in the current engine's service registry, so no state is kept here.
 */
#include "engine/services/Haptics.h"

#include "engine/core/Engine.h"

namespace engine {

namespace {
// The flag lives beside the backend so that swapping backends keeps it.
struct HapticsFlag {
  bool enabled = true;
};

// The flag is created on first use, so even a plain enabled() query may add it to the registry.
HapticsFlag& Flag() {
  ServiceRegistry& services = Engine::Current().services();
  if (HapticsFlag* flag = services.Get<HapticsFlag>()) return *flag;
  return services.Set<HapticsFlag>(std::make_unique<HapticsFlag>());
}
}  // namespace

void Haptics::Play(HapticPattern pattern) {
  if (!Flag().enabled) return;
  if (HapticsBackend* backend = Engine::Current().services().Get<HapticsBackend>()) backend->Play(pattern);
}

void Haptics::SetEnabled(bool enabled) { Flag().enabled = enabled; }

bool Haptics::enabled() { return Flag().enabled; }

HapticsBackend& Haptics::Install(std::unique_ptr<HapticsBackend> backend) {
  return Engine::Current().services().Set<HapticsBackend>(std::move(backend));
}

}  // namespace engine
