/*
 * Turns a sprite recipe into pixels by evaluating signed distances, negative inside a shape.
 * PaintSprite walks the layers in order and hands FillDistance a function that merges the layer's
 * shapes with Union, applies grow and then intersects with the clip.
 */
#include "engine/render/gl/SpritePainter.h"

#include "engine/render/gl/SdfFill.h"

#include <limits>

namespace engine::gl {

using namespace detail;

namespace {

// The exact distance to a closed polygon, negative inside (crossings decide inside, so either winding works).
float Polygon(float x, float y, const std::vector<Vector2>& p) {
  float best = std::numeric_limits<float>::max();
  bool inside = false;
  for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) {
    best = std::min(best, Segment(x, y, p[j].x, p[j].y, p[i].x, p[i].y, 0));
    // Counts edges crossed to the right of the point. The one-sided comparison counts a shared
    // corner once and skips horizontal edges, which would divide by zero.
    if ((p[i].y > y) != (p[j].y > y) && x < (p[j].x - p[i].x) * (y - p[i].y) / (p[j].y - p[i].y) + p[i].x)
      inside = !inside;
  }
  return inside ? -best : best;
}

float Distance(const SpriteShape& s, float x, float y) {
  using Kind = SpriteShape::Kind;
  switch (s.kind) {
    case Kind::Circle: return Circle(x, y, s.center.x, s.center.y, s.radius);
    case Kind::Box: return RoundedBox(x, y, s.center.x, s.center.y, s.half.x, s.half.y, s.radius);
    case Kind::Segment: return Segment(x, y, s.center.x, s.center.y, s.end.x, s.end.y, s.radius);
    // The width reaches to both sides of the radius: radius 10 and width 2 cover distances 8 to 12
    // from the centre.
    case Kind::Ring: return std::fabs(Circle(x, y, s.center.x, s.center.y, s.radius)) - s.width;
    case Kind::Polygon: return s.points.size() < 3 ? std::numeric_limits<float>::max() : Polygon(x, y, s.points);
    // Half-planes are negative on the kept side: limit 10 at y = 12 gives -2, inside.
    case Kind::Above: return s.limit - y;
    case Kind::Below: return y - s.limit;
    case Kind::LeftOf: return x - s.limit;
    case Kind::RightOf: return s.limit - x;
  }
  return std::numeric_limits<float>::max();
}

float Union(const std::vector<SpriteShape>& shapes, float x, float y) {
  // An empty list stays at the largest float, so it counts as far outside everywhere.
  float d = std::numeric_limits<float>::max();
  for (const SpriteShape& s : shapes) d = std::min(d, Distance(s, x, y));
  return d;
}

}  // namespace

RgbaImage PaintSprite(const SpriteRecipe& recipe) {
  if (recipe.width <= 0 || recipe.height <= 0) return {};
  RgbaImage img(recipe.width, recipe.height);
  for (const SpriteLayer& layer : recipe.layers) {
    // Unions, intersections and offsets of distances change no faster than the distance moved, which is
    // what FillDistance's block skipping needs.
    FillDistance(img, [&layer](float x, float y) {
      // Subtracting grow moves the edge outward by that many pixels; the clip below is not grown.
      const float d = Union(layer.shapes, x, y) - layer.grow;
      return layer.clip.empty() ? d : std::max(d, Union(layer.clip, x, y));
    }, layer.color);
  }
  return img;
}

}  // namespace engine::gl
