#pragma once
// The scene's CurrenciesHandler with one entry per configured currency, the balance counters (icon, label,
// "pop" animator) and the layer the flying icons cross.
#include <functional>

#include "game/economy/CurrencyTypes.h"

namespace engine {
class Camera;
class Scene;
class Transform;
}  // namespace engine
class CurrenciesHandler;
struct CurrencyConfig;
struct LevelContext;

// The level screen's: counters for the currencies the file marks as counters.
void BuildCurrencies(LevelContext& context);
// Counters for the currencies `showsCounter` picks, stacked down the top right corner of `canvas`; the
// flying icons cross a layer built under `canvas`, below the object named "TransitionCircle" if it has one.
CurrenciesHandler& BuildCurrencyHandler(engine::Scene& s, const CurrencyConfig& config, engine::Transform& canvas,
                                        engine::Camera* cam, const std::function<bool(CurrencyTypes)>& showsCounter);
