#include "game/arm/HandController.h"

#include "engine/anim/Animator.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"

using namespace engine;

void HandController::Start() {
  layout_ = GetComponent<RectTransform>();
  if (_hideMouse) Input::SetCursorVisible(false);
  origin_rotation = transform().localRotation();
}

void HandController::Update() {
  if (UICamera) {
    Vector3 world = UICamera->ScreenToWorldPoint(Input::mousePosition());
    world.z = 0;
    transform().SetPosition(world);
  }
  if (Input::GetMouseButtonDown(0)) _isHolding = true;
  if (Input::GetMouseButtonUp(0)) _isHolding = false;
  if (_animator) _animator->SetBool("isHolding", _isHolding);
  if (_swayActive) Tilt();
}

void HandController::Tilt() {
  const float a = Input::GetAxis("Mouse X");
  const float b = Input::GetAxis("Mouse Y");
  const Quaternion q = origin_rotation * AngleAxis(-a * intensity, Vector3(0, 1, 0)) *
                       AngleAxis(b * intensity, Vector3(1, 0, 0));
  // Only the roll survives, so the hand tilts in the screen's plane and never turns its back to us.
  const Quaternion roll(1.f, 0.f, 0.f, q.z);  // (x, y, z, w) = (0, 0, q.z, 1)
  transform().SetLocalRotation(Lerp(transform().localRotation(), roll, Time::deltaTime() * smooth));
}
