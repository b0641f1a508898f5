#pragma once
// Where a scripted or autopiloted press of a named object lands on screen: the centre of the first active
// UI object of that name, else the centre of the first active scene object of that name that has an
// enabled collider, as the main camera shows it (in front of the camera and inside the screen). Empty
// when there is neither.
#include "engine/math/Math.h"

#include <optional>
#include <string>

namespace app {

std::optional<engine::Vector2> ScreenTargetOf(const std::string& objectName);

}  // namespace app
