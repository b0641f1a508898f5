#include "game/arm/MovementHandler.h"

using namespace engine;

void MovementHandler::Update() {
  // The width is taken before anything else in the step, so the whole step sees one screen.
  const int width = Screen::width();

  if (Input::GetMouseButtonDown(0)) lastPos = Input::mousePosition().x;
  if (!Input::GetMouseButton(0)) return;

  const float x = Input::mousePosition().x;
  // A finger that was already down before steering began drags from the screen's middle.
  const float last = lastPos.value_or(static_cast<float>(width / 2));
  lastPos = x;

  if (!player) return;
  Transform& t = *player;
  Vector3 p = t.position();
  // Without a screen width there is no drag to scale; a zero width would send the character to infinity.
  const float offset = width > 0 ? (x - last) * swerveSpeed * 10.f / static_cast<float>(width) : 0.f;
  float next = p.x + offset;
  // The lower bound is tested first: with a reversed range the minimum wins.
  if (next < swerveRangeMin)
    next = swerveRangeMin;
  else if (next > swerveRangeMax)
    next = swerveRangeMax;
  p.x = next;
  t.SetPosition(p);
}
