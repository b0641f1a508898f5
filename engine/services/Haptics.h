#pragma once
// Haptic feedback. Game code calls Haptics::Play; the installed HapticsBackend makes the device tick.
//
// Contract:
// - One global on/off flag (on at start). It belongs to the world, so it survives scene loads. While it is off,
//   Play does nothing at all: the backend never hears of the call.
// - With no backend installed, Play does nothing.
// - Main thread only.
#include <memory>

namespace engine {

enum class HapticPattern {
  // A short, light tick. Backends play exactly this pattern: no fallback to a plain vibration, no rumble.
  Selection,
};

class HapticsBackend {
 public:
  virtual ~HapticsBackend() = default;
  virtual void Play(HapticPattern pattern) = 0;
};

class Haptics {
 public:
  static void Play(HapticPattern pattern);
  static void SetEnabled(bool enabled);
  static bool enabled();

  // Installs `backend` as the current world's haptics backend and returns it.
  static HapticsBackend& Install(std::unique_ptr<HapticsBackend> backend);
};

}  // namespace engine
