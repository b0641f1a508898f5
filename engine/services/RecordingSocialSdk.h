#pragma once
// A social SDK backend for tests: counts the app activations that reached it.
#include "engine/services/SocialSdk.h"

namespace engine {

class RecordingSocialSdk : public SocialSdkBackend {
 public:
  // Installs a fresh recorder as the current world's SDK backend and returns it.
  static RecordingSocialSdk& Install() {
    return static_cast<RecordingSocialSdk&>(SocialSdk::Install(std::make_unique<RecordingSocialSdk>()));
  }
  void LogAppActivation() override { ++appActivations; }

  int appActivations = 0;
};

}  // namespace engine
