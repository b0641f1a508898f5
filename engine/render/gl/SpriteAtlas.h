#pragma once
// The interface's pictures packed into one RGBA atlas, so the whole interface draws from a single texture.
// The pictures are the ones it is given (a SpriteSheet the game describes; see engine/render/SpriteRecipe.h)
// plus the renderer's own two: a plain "white" texel block (the texture of untextured rectangles) and the
// soft "particle" dot. Pure CPU work (no GL), so it can be checked without a context.
#include "engine/math/Math.h"
#include "engine/render/SpriteRecipe.h"
#include "engine/render/gl/RgbaImage.h"

#include <map>
#include <string>

namespace engine::gl {

struct SpriteInfo {
  Vector2 uvMin{0, 0};  // in the atlas, 0..1
  Vector2 uvMax{1, 1};
  int width = 0;  // pixels, also the sprite's natural size in canvas units
  int height = 0;
  // Nine-slice borders in pixels: left, bottom, right, top (all 0 for sprites that do not slice).
  Vector4 border{0, 0, 0, 0};
  // What the picture is multiplied by where it is drawn: a tinted copy shares its original's pixels.
  Color tint = Color::White();
};

class SpriteAtlas {
 public:
  // Sprites go on shelves across this width; the height is what the shelves take (a side need not be a power
  // of two in GL ES 3.0), up to kMaxHeight.
  static constexpr int kWidth = 1024;
  static constexpr int kMaxHeight = 2048;

  // Paints every sprite of `sheet` and packs them with the renderer's own. Safe to call again (starts over).
  // A sprite that cannot be drawn (no room, a tinted copy of an unknown sprite, a name taken) is left out with
  // one log line; the game's loader refuses such sheets before they get here.
  void Build(const SpriteSheet& sheet);
  // Frees the pixels (once they are uploaded) and keeps every sprite's place; image() is then empty.
  void ReleaseImage() { image_ = RgbaImage(); }

  // The whole atlas, width() x height(), after Build and until ReleaseImage.
  const RgbaImage& image() const { return image_; }
  int width() const { return kWidth; }
  int height() const { return height_; }
  // Null for an unknown id.
  const SpriteInfo* Find(const std::string& id) const;
  // The plain white block: the texture of untextured rectangles.
  const SpriteInfo& white() const { return sprites_.at("white"); }

 private:
  std::map<std::string, SpriteInfo> sprites_;
  RgbaImage image_;  // allocated by Build, not before: the renderer makes one before it draws
  int height_ = 0;
};

}  // namespace engine::gl
