#pragma once
// Which side a punching arm fights for: only the player's arms swell their fist and switch its collider.
#include <cstdint>

enum class SoldierSide : int32_t { Player = 0, Enemy = 1 };
