#pragma once
// A picture described as data: layers of simple shapes, each layer filled with one colour over the ones
// below it, with one pixel of anti-aliased edge. The game describes its sprites this way and hands the whole
// sheet to the renderer, which paints and packs them into its atlas. The renderer knows two pictures of its
// own (kBuiltInSprites): the white texel block of untextured rectangles and the soft dot of particles.
#include "engine/math/Math.h"

#include <array>
#include <string>
#include <vector>

namespace engine {

inline constexpr std::array<const char*, 2> kBuiltInSprites = {"white", "particle"};

// Coordinates are pixels of the sprite, origin at its bottom left.
struct SpriteShape {
  enum class Kind { Circle, Box, Segment, Ring, Polygon, Above, Below, LeftOf, RightOf };
  Kind kind = Kind::Circle;
  Vector2 center{0, 0};  // circle, box, ring; a segment's start
  Vector2 end{0, 0};     // a segment's end
  Vector2 half{0, 0};    // a box's half width and height
  float radius = 0;      // circle and ring radius, box corner radius, half the thickness of a segment
  float width = 0;       // half the thickness of a ring
  float limit = 0;       // the line of a half plane: y for Above and Below, x for LeftOf and RightOf
  std::vector<Vector2> points;  // a polygon's corners in order (either winding)
};

struct SpriteLayer {
  Color color = Color::White();
  // The layer covers the union of `shapes`, grown outward by `grow` pixels (a rim drawn under the same
  // shapes), and, when `clip` is not empty, only where the union of `clip` covers too.
  std::vector<SpriteShape> shapes;
  std::vector<SpriteShape> clip;
  float grow = 0;
};

struct SpriteRecipe {
  std::string name;
  // A tinted copy: the pixels of the earlier painted sprite `of`, multiplied by `tint` where drawn; it takes
  // no room of its own. Otherwise the sprite is `width` x `height` pixels painted from `layers`.
  std::string of;
  Color tint = Color::White();
  int width = 0;
  int height = 0;
  // Nine-slice borders in pixels: left, bottom, right, top (all 0 for sprites that do not slice).
  Vector4 border{0, 0, 0, 0};
  std::vector<SpriteLayer> layers;
};

struct SpriteSheet {
  std::vector<SpriteRecipe> sprites;
};

}  // namespace engine
