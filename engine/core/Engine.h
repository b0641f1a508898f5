#pragma once
// The umbrella moved to engine/ComponentApi.h; this name stays only until every include says so (it is to
// become the engine instance's own header).
#include "engine/ComponentApi.h"
