#pragma once
// Paints one sprite recipe (engine/render/SpriteRecipe.h) into pixels: its layers in order, each the union
// of its shapes (grown, and clipped where it has a clip), blended over the layers below with one pixel of
// anti-aliased edge. Pure CPU work.
#include "engine/render/SpriteRecipe.h"
#include "engine/render/gl/RgbaImage.h"

namespace engine::gl {

// A recipe with no size paints an empty image; a tinted copy (`of`) is not painted here.
RgbaImage PaintSprite(const SpriteRecipe& recipe);

}  // namespace engine::gl
