#pragma once
// The vector maths moved to engine/math/, below core and input alike; this name stays only until every
// include says engine/math/Math.h.
#include "engine/math/Math.h"
