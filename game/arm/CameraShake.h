#pragma once
// Shakes the run camera for a while through its rig's noise channel (a bomb hit). Overlapping shakes
// share the channel: a shake that starts during another changes nothing at its start, and the first one
// to end stops the noise for both.
#include "engine/ComponentApi.h"
#include "engine/render/CameraRig.h"

class CameraShake : public engine::Component {
 public:
  bool isShake = false;  // a shake is under way

  void Start() override;

  // A timed sequence for the caller to run: noise at amplitude 1 and frequency `shakeIntensity` for
  // `shakeTiming` seconds of scaled time, then still.
  engine::Routine _ProcessShake(float shakeIntensity, float shakeTiming);

  // The rig's noise channel, or null when the object has no rig.
  engine::CameraNoise* noise() const;

 private:
  engine::Ref<engine::CameraRig> virtualCamera;
};
