/*
 * Draws small repeating patterns in light grey on white and maps material texture ids to them.
 * PatternForTextureId picks the pattern by substring, and MakeSurfaceTexture paints it with
 * coordinates scaled to the requested size.
 */
#include "engine/render/gl/SurfaceTextures.h"

#include "engine/render/gl/SdfFill.h"

#include <cctype>

namespace engine::gl {

using namespace detail;

namespace {

// A chevron pointing up the image (+v), the way the road runs.
float Chevron(float x, float y, float s) {
  const float c = s * 0.5f;
  // Two thick strokes meet at the tip; the smaller distance joins them into one shape.
  return std::min(Segment(x, y, s * 0.18f, s * 0.35f, c, s * 0.7f, s * 0.09f),
                  Segment(x, y, s * 0.82f, s * 0.35f, c, s * 0.7f, s * 0.09f));
}

}  // namespace

std::optional<SurfacePattern> PatternForTextureId(const std::string& id) {
  std::string lower(id);
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  // The first match wins, so an id holding both "stripe" and "arrow" gives Stripes.
  if (lower.find("stripe") != std::string::npos) return SurfacePattern::Stripes;
  if (lower.find("arrow") != std::string::npos) return SurfacePattern::Arrows;
  if (lower.find("checker") != std::string::npos) return SurfacePattern::Checker;
  return std::nullopt;
}

RgbaImage MakeSurfaceTexture(SurfacePattern pattern, int size) {
  RgbaImage img(size, size);
  std::fill(img.pixels.begin(), img.pixels.end(), uint8_t{255});
  const Color shade{0.72f, 0.72f, 0.75f, 1.f};
  const float s = static_cast<float>(size);
  switch (pattern) {
    case SurfacePattern::Stripes:
      // Two diagonal bands a tile, so neighbouring tiles join into endless stripes.
      Fill(img, [s](float x, float y) {
        // At size 128 the period is 64 and the band covers u from 19.2 to 44.8. This value changes
        // faster than true distance across the diagonal, so it goes to Fill, not FillDistance.
        const float u = std::fmod(x + y, s * 0.5f);
        return std::fabs(u - s * 0.25f) - s * 0.1f;
      }, shade);
      break;
    case SurfacePattern::Arrows:
      FillDistance(img, [s](float x, float y) { return Chevron(x, y, s); }, shade);
      break;
    case SurfacePattern::Checker:
      // Only the sign matters here: opposite quarters match, and the jump at their borders rules
      // out FillDistance.
      Fill(img, [s](float x, float y) { return ((x < s * 0.5f) != (y < s * 0.5f)) ? -1.f : 1.f; }, shade);
      break;
  }
  return img;
}

}  // namespace engine::gl
