#pragma once
// Painting with signed distances in pixels (negative inside): the shape primitives and the two fills the
// sprite painter and the surface patterns share. Internal to the renderer.
#include "engine/render/gl/RgbaImage.h"

#include <algorithm>
#include <cmath>

namespace engine::gl::detail {

// Same as std::hypot for floats (glibc computes it in double too), a good deal cheaper.
inline float Length(float x, float y) {
  return static_cast<float>(std::sqrt(static_cast<double>(x) * x + static_cast<double>(y) * y));
}

inline float RoundedBox(float x, float y, float cx, float cy, float halfW, float halfH, float radius) {
  const float qx = std::fabs(x - cx) - (halfW - radius);
  const float qy = std::fabs(y - cy) - (halfH - radius);
  const float outside = Length(std::max(qx, 0.f), std::max(qy, 0.f));
  return outside + std::min(std::max(qx, qy), 0.f) - radius;
}

inline float Circle(float x, float y, float cx, float cy, float r) { return Length(x - cx, y - cy) - r; }

inline float Segment(float x, float y, float ax, float ay, float bx, float by, float r) {
  const float px = x - ax, py = y - ay, dx = bx - ax, dy = by - ay;
  const float len2 = dx * dx + dy * dy;
  const float t = len2 > 0 ? std::clamp((px * dx + py * dy) / len2, 0.f, 1.f) : 0.f;
  return Length(px - dx * t, py - dy * t) - r;
}

// Paints `color` over one pixel with the given coverage (0..1).
inline void Blend(RgbaImage& img, int x, int y, float coverage, Color color) {
  uint8_t* p = &img.pixels[(static_cast<size_t>(y) * img.width + x) * 4];
  const float dstA = p[3] / 255.f;
  const float outA = coverage + dstA * (1 - coverage);
  const float src[3] = {color.r, color.g, color.b};
  for (int c = 0; c < 3; ++c) {
    const float dst = p[c] / 255.f;
    const float out = outA > 0 ? (src[c] * coverage + dst * dstA * (1 - coverage)) / outA : 0.f;
    p[c] = static_cast<uint8_t>(std::lround(std::clamp(out, 0.f, 1.f) * 255.f));
  }
  p[3] = static_cast<uint8_t>(std::lround(outA * 255.f));
}

// Paints `color` over the image where the shape is, with one pixel of anti-aliased edge. Shapes are
// templates rather than std::function: a fill calls one per pixel, and the atlas is drawn while the window
// opens.
template <typename Shape>
void Fill(RgbaImage& img, const Shape& shape, Color color) {
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x) {
      const float d = shape(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
      const float coverage = std::clamp(0.5f - d, 0.f, 1.f) * color.a;
      if (coverage > 0) Blend(img, x, y, coverage, color);
    }
}

// Fill for shapes whose value never changes faster than the distance moved (circles, boxes, segments, their
// unions, intersections and offsets): an 8 x 8 block the shape cannot reach from its centre is skipped, and
// one it covers whole takes the colour without a per-pixel test. The pixels come out exactly as Fill makes
// them, several times faster.
template <typename Shape>
void FillDistance(RgbaImage& img, const Shape& shape, Color color) {
  constexpr int kBlock = 8;
  // From the block's centre to its farthest pixel centre, plus half a pixel of edge and a margin for rounding.
  const float reach = std::sqrt(2.f) * (kBlock / 2 - 0.5f) + 0.5f + 0.01f;
  const uint8_t solid[4] = {static_cast<uint8_t>(std::lround(std::clamp(color.r, 0.f, 1.f) * 255.f)),
                            static_cast<uint8_t>(std::lround(std::clamp(color.g, 0.f, 1.f) * 255.f)),
                            static_cast<uint8_t>(std::lround(std::clamp(color.b, 0.f, 1.f) * 255.f)), 255};
  for (int by = 0; by < img.height; by += kBlock)
    for (int bx = 0; bx < img.width; bx += kBlock) {
      const float centre = shape(static_cast<float>(bx) + kBlock / 2, static_cast<float>(by) + kBlock / 2);
      if (centre >= reach) continue;
      const int endY = std::min(by + kBlock, img.height), endX = std::min(bx + kBlock, img.width);
      if (centre <= -reach && color.a >= 1.f) {
        // Covered whole by an opaque colour: Blend would give exactly the colour itself.
        for (int y = by; y < endY; ++y)
          for (int x = bx; x < endX; ++x) std::copy_n(solid, 4, &img.pixels[(static_cast<size_t>(y) * img.width + x) * 4]);
        continue;
      }
      for (int y = by; y < endY; ++y)
        for (int x = bx; x < endX; ++x) {
          const float d = shape(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
          const float coverage = std::clamp(0.5f - d, 0.f, 1.f) * color.a;
          if (coverage > 0) Blend(img, x, y, coverage, color);
        }
    }
}

}  // namespace engine::gl::detail
