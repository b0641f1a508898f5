/*
 * Aims at a point one unit along the camera's forward axis, not at the camera, so position doesn't
 * matter.
 */
#include "game/arm/LookCamera.h"

using namespace engine;

void LookCamera::Start() { mainCamera = scene().FindWithTag("MainCamera"); }

void LookCamera::Update() {
  if (!mainCamera) return;
  const Quaternion r = mainCamera->transform().rotation();
  const Vector3 p = transform().position();
  transform().LookAt(p + r * Vector3(0, 0, 1), r * Vector3(0, 1, 0));
}
