#pragma once
// A gate's sign as the level designer marks it. Kept with the gate for the scene's sake; the gate's
// behaviour follows its value, not this mark.
#include <cstdint>

enum class MultiplierDoorState : int32_t { plus = 0, minus = 1 };
