#pragma once
// The scene's CurrenciesHandler with one entry per configured currency, the balance counters of the level
// screen (icon, label, "pop" animator) and the layer the flying icons cross.
struct LevelContext;

void BuildCurrencies(LevelContext& context);
