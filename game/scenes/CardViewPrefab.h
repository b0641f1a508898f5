#pragma once
// The template of one card view (a CardBehaviour at its root, with its button wired to OnClicked): the icon
// tile with its glyph, the level, rarity markers, the lock and equipped covers and the progress bar.
#include "engine/core/Prefab.h"

// The rarity colours every card piece shares (markers, slot and panel backgrounds), by CardRarity.
engine::Color CardRarityColor(int rarity);

engine::PrefabRef CardViewPrefab();
