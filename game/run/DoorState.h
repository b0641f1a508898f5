#pragma once
// A gate's kind: what its value changes when the player collects it.
#include <cstdint>

enum class DoorState : int32_t { PunchRate = 0, Year = 1, Gold = 2 };
