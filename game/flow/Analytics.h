#pragma once
// Starts the social platform SDK with the scene and reports app activations to it: once when the SDK has
// finished starting, and on every resume of the app. Has no fields.
#include "engine/core/Component.h"

class Analytics : public engine::Component {
 public:
  void Awake() override;
  void OnApplicationPause(bool paused) override;

 private:
  // The SDK calls it when its initialization completes. It touches no member, so it stays safe even when the
  // scene (and this component) is gone by then.
  static void InitCallback();
};
