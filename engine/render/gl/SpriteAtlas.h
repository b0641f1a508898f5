#pragma once
// The interface's pictures, drawn by our own code at start-up into one RGBA atlas so the whole interface
// draws from a single texture: rounded "button" (also tinted: "buttonGreen", "buttonGreenPressed",
// "buttonDisabled") and "pill", "coin", "diamond", "shield", "pause", "sliderBackground",
// "sliderFill", the faces "emojiHappy0".."emojiHappy2" and "emojiSad0".."emojiSad2", the era hands
// "era0".."era11" (one white "hand", tinted per era), ground "arrow", a soft "particle" dot and a plain "white" texel block.
// Also the repeating ground and prop textures a material names by id ("stripes", "arrows", "checker").
// Pure CPU work (no GL), so it can be checked without a context.
#include "engine/core/Math.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace engine::gl {

struct RgbaImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;  // rows bottom to top, 4 bytes a pixel

  RgbaImage() = default;
  RgbaImage(int w, int h) : width(w), height(h), pixels(static_cast<size_t>(w) * h * 4, 0) {}
  Color At(int x, int y) const;
};

struct SpriteInfo {
  Vector2 uvMin{0, 0};  // in the atlas, 0..1
  Vector2 uvMax{1, 1};
  int width = 0;  // pixels, also the sprite's natural size in canvas units
  int height = 0;
  // Nine-slice borders in pixels: left, bottom, right, top (all 0 for sprites that do not slice).
  Vector4 border{0, 0, 0, 0};
  // What the picture is multiplied by where it is drawn: the era hands are one white hand in the atlas, each
  // era's sprite that hand in the era's colour.
  Color tint = Color::White();
};

class SpriteAtlas {
 public:
  // Wide and low: the sprites fill 1024 x 258 texels, and the driver keeps a copy of all of it (a side need
  // not be a power of two in GL ES 3.0).
  static constexpr int kWidth = 1024;
  static constexpr int kHeight = 260;
  static constexpr int kEraCount = 12;

  // Draws every sprite and packs them. Safe to call again (starts over).
  void Build();
  // Frees the pixels (once they are uploaded) and keeps every sprite's place; image() is then empty.
  void ReleaseImage() { image_ = RgbaImage(); }

  // The whole atlas, kWidth x kHeight, after Build and until ReleaseImage.
  const RgbaImage& image() const { return image_; }
  // Null for an unknown id.
  const SpriteInfo* Find(const std::string& id) const;
  // The plain white block: the texture of untextured rectangles.
  const SpriteInfo& white() const { return sprites_.at("white"); }

  // The tint of each era's hand, from the dawn of the first era to the last.
  static Color EraColor(int era);

 private:
  void Add(const std::string& id, const RgbaImage& picture, Vector4 border = {0, 0, 0, 0});

  RgbaImage image_;  // allocated by Build, not before: the renderer makes one before it draws
  std::map<std::string, SpriteInfo> sprites_;
  int cursorX_ = 0, cursorY_ = 0, shelfHeight_ = 0;
};

enum class SurfacePattern { Stripes, Arrows, Checker };

// The pattern a material's texture id names: matched by the words "stripe", "arrow" and "checker" in it
// (any case), so "roadStripes" and "arrowsGround" both resolve. Empty for an id that names none of them.
std::optional<SurfacePattern> PatternForTextureId(const std::string& id);
// A tileable square texture of the pattern (white and light grey, so the material colour tints it).
RgbaImage MakeSurfaceTexture(SurfacePattern pattern, int size = 128);

}  // namespace engine::gl
