#pragma once
// A haptics backend for tests: keeps every pattern that was actually played (felt), in order.
#include "engine/services/Haptics.h"

#include <vector>

namespace engine {

class RecordingHaptics : public HapticsBackend {
 public:
  // Installs a fresh recorder as the current world's haptics backend and returns it.
  static RecordingHaptics& Install() {
    return static_cast<RecordingHaptics&>(Haptics::Install(std::make_unique<RecordingHaptics>()));
  }
  void Play(HapticPattern pattern) override { played.push_back(pattern); }

  std::vector<HapticPattern> played;
};

}  // namespace engine
