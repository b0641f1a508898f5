#include "engine/render/gl/GlTextures.h"

#include <algorithm>

namespace engine::gl {

namespace {

// The next mipmap level of an RGBA8 image: each texel the average of the 2x2 block under it (a side of 1
// stays 1). Made on the CPU because glGenerateMipmap costs a software driver a shader build of its own (measured
// with llvmpipe: a 128 px texture took 200 ms and 16 MiB of the first frame).
std::vector<uint8_t> HalveRgba(const std::vector<uint8_t>& src, int width, int height, int& outWidth, int& outHeight) {
  outWidth = std::max(1, width / 2);
  outHeight = std::max(1, height / 2);
  std::vector<uint8_t> out(static_cast<size_t>(outWidth) * outHeight * 4);
  for (int y = 0; y < outHeight; ++y)
    for (int x = 0; x < outWidth; ++x) {
      const int x0 = std::min(2 * x, width - 1), x1 = std::min(2 * x + 1, width - 1);
      const int y0 = std::min(2 * y, height - 1), y1 = std::min(2 * y + 1, height - 1);
      for (int c = 0; c < 4; ++c) {
        auto at = [&](int px, int py) { return static_cast<int>(src[(static_cast<size_t>(py) * width + px) * 4 + c]); };
        const int sum = at(x0, y0) + at(x1, y0) + at(x0, y1) + at(x1, y1);
        out[(static_cast<size_t>(y) * outWidth + x) * 4 + c] = static_cast<uint8_t>((sum + 2) / 4);
      }
    }
  return out;
}

}  // namespace

GLuint MakeTexture(int width, int height, GLenum internalFormat, GLenum format, const void* pixels, bool repeat) {
  GLuint tex = 0;
  glGenTextures(1, &tex);
  glBindTexture(GL_TEXTURE_2D, tex);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(internalFormat), width, height, 0, format, GL_UNSIGNED_BYTE,
               pixels);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, repeat ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
  const GLint wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
  return tex;
}

std::vector<RgbaImage> MipChain(RgbaImage image) {
  std::vector<RgbaImage> levels;
  levels.push_back(std::move(image));
  while (levels.back().width > 1 || levels.back().height > 1) {
    const RgbaImage& last = levels.back();
    RgbaImage next;
    next.pixels = HalveRgba(last.pixels, last.width, last.height, next.width, next.height);
    levels.push_back(std::move(next));
  }
  return levels;
}

GLuint MakeRepeatingTexture(const std::vector<RgbaImage>& levels) {
  const RgbaImage& base = levels.front();
  const GLuint tex = MakeTexture(base.width, base.height, GL_RGBA8, GL_RGBA, base.pixels.data(), true);
  for (size_t mip = 1; mip < levels.size(); ++mip)
    glTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(mip), GL_RGBA8, levels[mip].width, levels[mip].height, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, levels[mip].pixels.data());
  return tex;
}

}  // namespace engine::gl
