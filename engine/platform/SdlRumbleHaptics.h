#pragma once
// The haptics backend of windowed runs: the Selection tick as the shortest, lightest rumble SDL can give, on
// the first haptic device with rumble (a phone's vibrator on Android). Game controllers never rumble for it:
// the tick is the phone's, not a pad's. Without such a device, nothing is felt. Haptics' global on/off flag is checked before this backend
// hears of a call, so a switched-off setting never reaches the device.
//
// Contract:
// - Construct after SDL_Init; the backend opens SDL's haptic subsystem itself and closes it (and its device)
//   when destroyed.
// - RescanDevices() picks a device again; the platform loop calls it when a controller is plugged in or out.
// - Main thread only.
#include "engine/services/Haptics.h"

#include <memory>
#include <string>

namespace engine {

class SdlRumbleHaptics : public HapticsBackend {
 public:
  // How long and how strong the Selection tick is: brief and light, like a phone's selection feedback.
  static constexpr uint32_t kTickMilliseconds = 12;
  static constexpr float kTickStrength = 0.3f;

  SdlRumbleHaptics();
  ~SdlRumbleHaptics() override;
  SdlRumbleHaptics(const SdlRumbleHaptics&) = delete;
  SdlRumbleHaptics& operator=(const SdlRumbleHaptics&) = delete;

  void Play(HapticPattern pattern) override;
  void RescanDevices();

  bool hasDevice() const;
  // The device that rumbles, for the log; empty without one.
  std::string deviceName() const;
  // Ticks the device accepted.
  int ticksFelt() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace engine
