#pragma once
// A plain RGBA8 picture in memory: what the sprite painter and the surface patterns make and the renderer
// uploads.
#include "engine/math/Math.h"

#include <cstdint>
#include <vector>

namespace engine::gl {

struct RgbaImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;  // rows bottom to top, 4 bytes a pixel

  RgbaImage() = default;
  RgbaImage(int w, int h) : width(w), height(h), pixels(static_cast<size_t>(w) * h * 4, 0) {}
  Color At(int x, int y) const {
    const uint8_t* p = &pixels[(static_cast<size_t>(y) * width + x) * 4];
    return {p[0] / 255.f, p[1] / 255.f, p[2] / 255.f, p[3] / 255.f};
  }
};

}  // namespace engine::gl
