#include "engine/render/gl/UiClip.h"

#include <array>
#include <cstddef>

namespace engine::gl {

namespace {

// A triangle cut by four half-planes has at most seven corners.
using Polygon = std::array<UiVertex, 9>;

UiVertex Lerp(const UiVertex& a, const UiVertex& b, float t) {
  UiVertex v = a;  // the atlas and grey flags are the triangle's own
  v.position = a.position + (b.position - a.position) * t;
  v.uv = a.uv + (b.uv - a.uv) * t;
  const Color& p = a.color;
  const Color& q = b.color;
  v.color = Color(p.r + (q.r - p.r) * t, p.g + (q.g - p.g) * t, p.b + (q.b - p.b) * t, p.a + (q.a - p.a) * t);
  return v;
}

// Keeps the part of `in` on the inner side of one edge: coordinate `axis` >= `bound` when `keepAbove`, else <=.
int ClipEdge(const Polygon& in, int count, Polygon& out, int axis, float bound, bool keepAbove) {
  auto inside = [&](const UiVertex& v) { return keepAbove ? v.position[axis] >= bound : v.position[axis] <= bound; };
  int n = 0;
  for (int i = 0; i < count; ++i) {
    const UiVertex& a = in[static_cast<size_t>(i)];
    const UiVertex& b = in[static_cast<size_t>((i + 1) % count)];
    const bool aIn = inside(a), bIn = inside(b);
    if (aIn) out[static_cast<size_t>(n++)] = a;
    if (aIn != bIn) {
      const float t = (bound - a.position[axis]) / (b.position[axis] - a.position[axis]);
      out[static_cast<size_t>(n++)] = Lerp(a, b, t);
    }
  }
  return n;
}

}  // namespace

void ClipTriangles(std::vector<UiVertex>& vertices, size_t from, const UIRect& clip) {
  const float x0 = clip.x, y0 = clip.y, x1 = clip.x + clip.width, y1 = clip.y + clip.height;
  // Cut triangles may become several: write into a copy, in the original order (later triangles draw over
  // earlier ones).
  const std::vector<UiVertex> in(vertices.begin() + static_cast<std::ptrdiff_t>(from), vertices.end());
  vertices.resize(from);
  for (size_t i = 0; i + 2 < in.size(); i += 3) {
    const UiVertex &a = in[i], &b = in[i + 1], &c = in[i + 2];
    int inside = 0;
    bool allLeft = true, allRight = true, allBelow = true, allAbove = true;
    for (const UiVertex* v : {&a, &b, &c}) {
      const float x = v->position.x, y = v->position.y;
      inside += x >= x0 && x <= x1 && y >= y0 && y <= y1;
      allLeft &= x < x0, allRight &= x > x1, allBelow &= y < y0, allAbove &= y > y1;
    }
    if (allLeft || allRight || allBelow || allAbove) continue;
    if (inside == 3) {
      vertices.insert(vertices.end(), {a, b, c});
      continue;
    }
    Polygon p{a, b, c}, q;
    int n = 3;
    n = ClipEdge(p, n, q, 0, x0, true);
    n = ClipEdge(q, n, p, 0, x1, false);
    n = ClipEdge(p, n, q, 1, y0, true);
    n = ClipEdge(q, n, p, 1, y1, false);
    for (int k = 1; k + 1 < n; ++k)
      vertices.insert(vertices.end(), {p[0], p[static_cast<size_t>(k)], p[static_cast<size_t>(k + 1)]});
  }
}

}  // namespace engine::gl
