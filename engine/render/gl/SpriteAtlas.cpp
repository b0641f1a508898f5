#include "engine/render/gl/SpriteAtlas.h"

#include "engine/core/Log.h"
#include "engine/render/gl/SpritePainter.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace engine::gl {

namespace {

constexpr int kPadding = 2;  // texels between sprites, so linear filtering never bleeds a neighbour in

// A painted picture and where its shelf put it.
struct Placed {
  std::string id;
  RgbaImage picture;
  Vector4 border;
  int x = 0, y = 0;
};

RgbaImage White() {
  RgbaImage white(4, 4);
  std::fill(white.pixels.begin(), white.pixels.end(), uint8_t{255});
  return white;
}

// A white dot that fades smoothly to its rim.
RgbaImage Particle() {
  constexpr int s = 32;
  RgbaImage img(s, s);
  for (int y = 0; y < s; ++y)
    for (int x = 0; x < s; ++x) {
      const float d = std::sqrt((x + 0.5f - 16.f) * (x + 0.5f - 16.f) + (y + 0.5f - 16.f) * (y + 0.5f - 16.f)) / 15.f;
      const float a = std::clamp(1.f - d, 0.f, 1.f);
      uint8_t* p = &img.pixels[(static_cast<size_t>(y) * s + x) * 4];
      p[0] = p[1] = p[2] = 255;
      p[3] = static_cast<uint8_t>(std::lround(a * a * (3 - 2 * a) * 255.f));
    }
  return img;
}

}  // namespace

void SpriteAtlas::Build(const SpriteSheet& sheet) {
  sprites_.clear();
  // Shelf packing in the order given: the renderer's own first, then the sheet's pictures.
  std::vector<Placed> placed;
  int cursorX = 0, cursorY = 0, shelfHeight = 0;
  auto place = [&](const std::string& id, RgbaImage picture, Vector4 border) {
    if (picture.width > kWidth) {
      Log::Error("Sprite atlas: sprite \"{}\" is wider than the atlas ({} px); left out", id, kWidth);
      return;
    }
    if (cursorX + picture.width + kPadding > kWidth) {
      cursorX = 0;
      cursorY += shelfHeight + kPadding;
      shelfHeight = 0;
    }
    if (cursorY + picture.height > kMaxHeight) {
      Log::Error("Sprite atlas: no room for sprite \"{}\" in {} x {} texels; left out", id, kWidth, kMaxHeight);
      return;
    }
    sprites_[id] = {};  // its place is set once the atlas's height is known
    placed.push_back({id, std::move(picture), border, cursorX, cursorY});
    cursorX += placed.back().picture.width + kPadding;
    shelfHeight = std::max(shelfHeight, placed.back().picture.height);
  };
  place("white", White(), {0, 0, 0, 0});
  place("particle", Particle(), {0, 0, 0, 0});
  std::vector<const SpriteRecipe*> tinted;
  for (const SpriteRecipe& recipe : sheet.sprites) {
    if (sprites_.count(recipe.name)) {
      Log::Error("Sprite atlas: a second sprite \"{}\"; left out", recipe.name);
      continue;
    }
    if (!recipe.of.empty()) {
      sprites_[recipe.name] = {};
      tinted.push_back(&recipe);
      continue;
    }
    place(recipe.name, PaintSprite(recipe), recipe.border);
  }

  height_ = std::max(1, cursorY + shelfHeight);
  image_ = RgbaImage(kWidth, height_);
  const float w = static_cast<float>(kWidth), h = static_cast<float>(height_);
  for (const Placed& p : placed) {
    for (int y = 0; y < p.picture.height; ++y)
      std::copy_n(&p.picture.pixels[static_cast<size_t>(y) * p.picture.width * 4], p.picture.width * 4,
                  &image_.pixels[(static_cast<size_t>(p.y + y) * kWidth + p.x) * 4]);
    SpriteInfo& info = sprites_[p.id];
    // Half a texel in, so the edge texels are sampled at their centres and no neighbour leaks in.
    info.uvMin = {(p.x + 0.5f) / w, (p.y + 0.5f) / h};
    info.uvMax = {(p.x + p.picture.width - 0.5f) / w, (p.y + p.picture.height - 0.5f) / h};
    info.width = p.picture.width;
    info.height = p.picture.height;
    info.border = p.border;
  }
  // Tinted copies share the place of their original, a painted sprite.
  for (const SpriteRecipe* recipe : tinted) {
    const bool painted = std::any_of(placed.begin(), placed.end(), [&](const Placed& p) { return p.id == recipe->of; });
    if (!painted) {
      Log::Error("Sprite atlas: sprite \"{}\" is a tinted copy of \"{}\", which is not a painted sprite; left out",
                 recipe->name, recipe->of);
      sprites_.erase(recipe->name);
      continue;
    }
    SpriteInfo info = sprites_.at(recipe->of);
    info.tint = recipe->tint;
    sprites_[recipe->name] = info;
  }
}

const SpriteInfo* SpriteAtlas::Find(const std::string& id) const {
  auto it = sprites_.find(id);
  return it == sprites_.end() ? nullptr : &it->second;
}

}  // namespace engine::gl
