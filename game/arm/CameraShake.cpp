#include "game/arm/CameraShake.h"

#include "engine/render/CameraRig.h"

using namespace engine;

void CameraShake::Start() { virtualCamera = GetComponent<CameraRig>(); }

CameraNoise* CameraShake::noise() const { return virtualCamera ? &virtualCamera->noise : nullptr; }

Routine CameraShake::_ProcessShake(float shakeIntensity, float shakeTiming) {
  // The shake may outlive this component (the caller owns the sequence), so only Refs cross the wait.
  Ref<CameraShake> self = this;
  // A shake asked for before this component started still finds the rig.
  Ref<CameraRig> rig = virtualCamera ? virtualCamera : Ref<CameraRig>(GetComponent<CameraRig>());
  if (!isShake && rig) {
    rig->noise.amplitudeGain = 1;
    rig->noise.frequencyGain = shakeIntensity;
  }
  isShake = true;
  co_await WaitForSeconds(shakeTiming);
  if (rig) {
    rig->noise.amplitudeGain = 0;
    rig->noise.frequencyGain = 0;
  }
  if (self) self->isShake = false;
}
