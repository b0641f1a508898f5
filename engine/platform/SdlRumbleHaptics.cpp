/*
 * Opens the first haptic device that can rumble and plays one short rumble on it for each
 * Selection pattern, ignoring other patterns. The constructor starts SDL's haptic subsystem and
 * scans once; RescanDevices repeats the search from scratch and may settle on another device.
 */
#include "engine/platform/SdlRumbleHaptics.h"

#include "engine/core/Log.h"

#include <SDL.h>

namespace engine {

struct SdlRumbleHaptics::State {
  bool haptic = false;  // the haptic subsystem started
  SDL_Haptic* device = nullptr;
  std::string name;
  int ticks = 0;

  void CloseDevice() {
    if (device) SDL_HapticClose(device);
    device = nullptr;
    name.clear();
  }
};

SdlRumbleHaptics::SdlRumbleHaptics() : state_(std::make_unique<State>()) {
  // Remembered so the destructor quits only what was started; after a failure scans open nothing
  // and Play has no effect.
  state_->haptic = SDL_InitSubSystem(SDL_INIT_HAPTIC) == 0;
  RescanDevices();
}

SdlRumbleHaptics::~SdlRumbleHaptics() {
  state_->CloseDevice();
  if (state_->haptic) SDL_QuitSubSystem(SDL_INIT_HAPTIC);
}

void SdlRumbleHaptics::RescanDevices() {
  State& s = *state_;
  s.CloseDevice();
  if (s.haptic) {
    // Ends at the first device kept; one that opens but cannot rumble is closed again.
    for (int i = 0; i < SDL_NumHaptics() && !s.device; ++i) {
      SDL_Haptic* h = SDL_HapticOpen(i);
      if (!h) continue;
      if (SDL_HapticRumbleSupported(h) == SDL_TRUE && SDL_HapticRumbleInit(h) == 0) {
        s.device = h;
        const char* n = SDL_HapticName(i);
        s.name = n ? n : "haptic device";
      } else {
        SDL_HapticClose(h);
      }
    }
  }
  if (!s.name.empty()) Log::Info("Haptics: ticks go to {}", s.name);
}

void SdlRumbleHaptics::Play(HapticPattern pattern) {
  if (pattern != HapticPattern::Selection) return;
  State& s = *state_;
  // Counts only rumbles SDL accepted, so without a device the count stays put.
  if (s.device && SDL_HapticRumblePlay(s.device, kTickStrength, kTickMilliseconds) == 0) ++s.ticks;
}

bool SdlRumbleHaptics::hasDevice() const { return state_->device != nullptr; }
std::string SdlRumbleHaptics::deviceName() const { return state_->name; }
int SdlRumbleHaptics::ticksFelt() const { return state_->ticks; }

}  // namespace engine
