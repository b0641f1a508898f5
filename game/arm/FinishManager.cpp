/*
 * Makes the most recently started manager the one reached through instance.
 */
#include "game/arm/FinishManager.h"

void FinishManager::Start() { instance = this; }
