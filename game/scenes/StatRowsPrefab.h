#pragma once
// The card screen's stat rows: one StatsHandler selling the rows of cardScreen.json, each row a panel with
// the stat's icon, name, level, the current and next effect, the price and a hold-to-buy button named
// "BuyStat<type>" (one long press buys level after level). The rows fill the rectangle [areaMin, areaMax]
// of the canvas (fractions of its width and height), side by side.
#include "engine/math/Math.h"

struct GameAssets;
namespace engine {
class Scene;
class Transform;
}  // namespace engine
namespace Korvel::Stats {
class StatsHandler;
}

Korvel::Stats::StatsHandler& BuildStatRows(engine::Scene& s, engine::Transform& canvas, const GameAssets& assets,
                                           engine::Vector2 areaMin, engine::Vector2 areaMax);
