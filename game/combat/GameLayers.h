#pragma once
// The game's own physics layers. Strikes on the card screen look for enemies on "Enemy" only, so nothing
// else on the screen can catch a tap meant for one.
#include "engine/physics/LayerMask.h"

inline constexpr int kEnemyLayer = 8;
inline constexpr const char* kEnemyLayerName = "Enemy";

// Names the layers; the scenes are built after this.
inline void DefineGameLayers() { engine::LayerMask::Define(kEnemyLayer, kEnemyLayerName); }
