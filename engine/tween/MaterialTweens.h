#pragma once
// Tweens of a material's colours. Materials are shared assets: tween `renderer.material()` (the renderer's
// own copy) to colour one object, `sharedMaterial()` to colour every object that shares the asset.
// The tween holds the material weakly and ends silently once nothing else holds it; DOKill(material)
// ends it. Timing as in Tween.h.
#include "engine/math/Math.h"
#include "engine/render/Material.h"
#include "engine/tween/Tween.h"

#include <string>

namespace engine {

// The main colour ("_Color").
Tween& DOColor(const MaterialRef& material, const Color& to, float durationSeconds);
// A named colour property.
Tween& DOColor(const MaterialRef& material, const std::string& property, const Color& to, float durationSeconds);
// The main colour's alpha only.
Tween& DOFade(const MaterialRef& material, float alpha, float durationSeconds);

int DOKill(const Material& material, bool complete = false);

}  // namespace engine
