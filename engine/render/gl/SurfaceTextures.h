#pragma once
// The repeating ground and prop textures a material names by id ("stripes", "arrows", "checker"). Pure CPU
// work (no GL), so it can be checked without a context.
#include "engine/render/gl/RgbaImage.h"

#include <optional>
#include <string>

namespace engine::gl {

enum class SurfacePattern { Stripes, Arrows, Checker };

// The pattern a material's texture id names: matched by the words "stripe", "arrow" and "checker" in it
// (any case), so "roadStripes" and "arrowsGround" both resolve. Empty for an id that names none of them.
std::optional<SurfacePattern> PatternForTextureId(const std::string& id);
// A tileable square texture of the pattern (white and light grey, so the material colour tints it).
RgbaImage MakeSurfaceTexture(SurfacePattern pattern, int size = 128);

}  // namespace engine::gl
