#pragma once
// The year panel of the level screen (the current and the next era's pictures and years, and the
// progress through the era) and the scene's YearManager, which wears the player's hand models.
struct LevelContext;

void BuildYearPanel(LevelContext& context);
