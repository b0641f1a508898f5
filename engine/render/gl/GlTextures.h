#pragma once
// Textures on the GL side: plain ones, and tiling ones with a mipmap chain made on the CPU.
#include "engine/render/gl/RgbaImage.h"

#include <GLES3/gl3.h>

#include <cstdint>
#include <vector>

namespace engine::gl {

GLuint MakeTexture(int width, int height, GLenum internalFormat, GLenum format, const void* pixels, bool repeat);
// A tiling texture's whole mipmap chain, from the image down to 1 x 1 (pure CPU work, made ahead on a worker).
std::vector<RgbaImage> MipChain(RgbaImage image);
// A tiling texture with its whole mipmap chain, so a ground far away averages its pattern instead of shimmering.
GLuint MakeRepeatingTexture(const std::vector<RgbaImage>& levels);

}  // namespace engine::gl
