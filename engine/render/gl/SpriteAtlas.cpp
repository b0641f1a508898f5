#include "engine/render/gl/SpriteAtlas.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace engine::gl {

namespace {

constexpr int kPadding = 2;  // texels between sprites, so linear filtering never bleeds a neighbour in

// Shapes are signed distances in pixels (negative inside), as callables of (x, y). They are templates rather
// than std::function: Fill calls one per pixel and layer, and the atlas is drawn while the window opens.

// Same as std::hypot for floats (glibc computes it in double too), a good deal cheaper.
inline float Length(float x, float y) {
  return static_cast<float>(std::sqrt(static_cast<double>(x) * x + static_cast<double>(y) * y));
}

float RoundedBox(float x, float y, float cx, float cy, float halfW, float halfH, float radius) {
  const float qx = std::fabs(x - cx) - (halfW - radius);
  const float qy = std::fabs(y - cy) - (halfH - radius);
  const float outside = Length(std::max(qx, 0.f), std::max(qy, 0.f));
  return outside + std::min(std::max(qx, qy), 0.f) - radius;
}

float Circle(float x, float y, float cx, float cy, float r) { return Length(x - cx, y - cy) - r; }

float Segment(float x, float y, float ax, float ay, float bx, float by, float r) {
  const float px = x - ax, py = y - ay, dx = bx - ax, dy = by - ay;
  const float len2 = dx * dx + dy * dy;
  const float t = len2 > 0 ? std::clamp((px * dx + py * dy) / len2, 0.f, 1.f) : 0.f;
  return Length(px - dx * t, py - dy * t) - r;
}

// Paints `color` over one pixel with the given coverage (0..1).
void Blend(RgbaImage& img, int x, int y, float coverage, Color color) {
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

// Paints `color` over the image where the shape is, with one pixel of anti-aliased edge.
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
// unions and offsets): an 8 x 8 block the shape cannot reach from its centre is skipped, and one it covers
// whole takes the colour without a per-pixel test. The pixels come out exactly as Fill makes them, several
// times faster.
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

RgbaImage RoundedRect(int w, int h, float radius) {
  RgbaImage img(w, h);
  const float hw = w * 0.5f, hh = h * 0.5f;
  FillDistance(img, [=](float x, float y) { return RoundedBox(x, y, hw, hh, hw - 1, hh - 1, radius); }, Color::White());
  return img;
}

RgbaImage Face(bool happy, int variant) {
  constexpr int s = 128;
  RgbaImage img(s, s);
  const Color yellow{1.f, 0.82f, 0.18f, 1.f}, rim{0.85f, 0.55f, 0.1f, 1.f}, dark{0.25f, 0.15f, 0.08f, 1.f};
  FillDistance(img, [](float x, float y) { return Circle(x, y, 64, 64, 62); }, rim);
  FillDistance(img, [](float x, float y) { return Circle(x, y, 64, 64, 57); }, yellow);
  // Eyes: a happy face squints more the happier it is, a sad face's eyes droop.
  for (float ex : {44.f, 84.f}) {
    const float eyeH = happy ? 9.f - 2.f * variant : 8.f;
    FillDistance(img, [=](float x, float y) { return RoundedBox(x, y, ex, 78, 6, eyeH, 5.5f); }, dark);
  }
  // Mouth: an arc of a circle, deeper with each variant.
  const float depth = 10.f + 8.f * variant;
  const float cy = happy ? 52.f + depth : 30.f - depth;
  const float r = depth + 22.f;
  Fill(img, [=](float x, float y) {
    const float ring = std::fabs(Circle(x, y, 64, cy, r)) - 4.f;
    const bool inArc = happy ? y < cy - r * 0.55f : y > cy + r * 0.55f;
    return inArc ? ring : 1e3f;
  }, dark);
  if (!happy && variant == 2)  // the saddest one cries
    FillDistance(img, [](float x, float y) { return Segment(x, y, 40, 66, 38, 50, 4.5f); }, Color{0.3f, 0.6f, 1.f, 1.f});
  return img;
}

// An open hand seen from the palm side: four fingers, a thumb and the palm, white with a darker rim so the
// era tints it.
RgbaImage Hand() {
  constexpr int s = 128;
  RgbaImage img(s, s);
  const auto hand = [](float x, float y) {
    float d = RoundedBox(x, y, 62, 46, 28, 30, 12);
    const float fingers[4][3] = {{40, 100, 7}, {55, 108, 7.5f}, {70, 106, 7.5f}, {84, 96, 6.5f}};
    for (const auto& f : fingers) d = std::min(d, Segment(x, y, f[0], 60, f[0] + (f[0] - 62) * 0.12f, f[1], f[2]));
    d = std::min(d, Segment(x, y, 36, 40, 14, 70, 8));
    return d;
  };
  FillDistance(img, [&](float x, float y) { return hand(x, y) - 3.f; }, Color{0.55f, 0.55f, 0.55f, 1});
  FillDistance(img, hand, Color::White());
  return img;
}

RgbaImage Coin() {
  constexpr int s = 64;
  RgbaImage img(s, s);
  FillDistance(img, [](float x, float y) { return Circle(x, y, 32, 32, 30); }, Color{0.8f, 0.5f, 0.05f, 1});
  FillDistance(img, [](float x, float y) { return Circle(x, y, 32, 32, 25); }, Color{1.f, 0.8f, 0.15f, 1});
  FillDistance(img, [](float x, float y) { return RoundedBox(x, y, 32, 32, 5, 14, 3); }, Color{1.f, 0.93f, 0.55f, 1});
  return img;
}

// A cut gem: a rhombus with a lighter upper facet.
RgbaImage Diamond() {
  constexpr int s = 64;
  RgbaImage img(s, s);
  auto rhombus = [](float x, float y, float r) { return (std::fabs(x - 32) * 0.8f + std::fabs(y - 32) - r) * 0.78f; };
  FillDistance(img, [&](float x, float y) { return rhombus(x, y, 29); }, Color{0.15f, 0.5f, 0.85f, 1});
  FillDistance(img, [&](float x, float y) { return rhombus(x, y, 23); }, Color{0.45f, 0.85f, 1.f, 1});
  FillDistance(img, [&](float x, float y) { return std::max(rhombus(x, y, 23), 32.f - y); },
               Color{0.8f, 0.96f, 1.f, 1});
  return img;
}

// A shield: a tall rounded plate with a lighter boss.
RgbaImage Shield() {
  constexpr int s = 64;
  RgbaImage img(s, s);
  FillDistance(img, [](float x, float y) { return RoundedBox(x, y, 32, 32, 22, 28, 14); }, Color::White());
  FillDistance(img, [](float x, float y) { return Circle(x, y, 32, 32, 8); }, Color{0.85f, 0.85f, 0.9f, 1});
  return img;
}

RgbaImage Pause() {
  constexpr int s = 64;
  RgbaImage img(s, s);
  for (float cx : {22.f, 42.f})
    FillDistance(img, [=](float x, float y) { return RoundedBox(x, y, cx, 32, 6, 22, 3); }, Color::White());
  return img;
}

// A chevron pointing up the image (+v), the way the road runs.
float Chevron(float x, float y, float s) {
  const float c = s * 0.5f;
  return std::min(Segment(x, y, s * 0.18f, s * 0.35f, c, s * 0.7f, s * 0.09f),
                  Segment(x, y, s * 0.82f, s * 0.35f, c, s * 0.7f, s * 0.09f));
}

RgbaImage Arrow() {
  constexpr int s = 64;
  RgbaImage img(s, s);
  FillDistance(img, [](float x, float y) { return Chevron(x, y, 64); }, Color::White());
  return img;
}

RgbaImage Particle() {
  constexpr int s = 32;
  RgbaImage img(s, s);
  for (int y = 0; y < s; ++y)
    for (int x = 0; x < s; ++x) {
      const float d = Length(x + 0.5f - 16.f, y + 0.5f - 16.f) / 15.f;
      const float a = std::clamp(1.f - d, 0.f, 1.f);
      uint8_t* p = &img.pixels[(static_cast<size_t>(y) * s + x) * 4];
      p[0] = p[1] = p[2] = 255;
      p[3] = static_cast<uint8_t>(std::lround(a * a * (3 - 2 * a) * 255.f));
    }
  return img;
}

}  // namespace

Color RgbaImage::At(int x, int y) const {
  const uint8_t* p = &pixels[(static_cast<size_t>(y) * width + x) * 4];
  return {p[0] / 255.f, p[1] / 255.f, p[2] / 255.f, p[3] / 255.f};
}

Color SpriteAtlas::EraColor(int era) {
  // From stone grey through bronze and gold to the blues and violets of the far future.
  static constexpr Color kEras[kEraCount] = {
      {0.62f, 0.58f, 0.52f, 1}, {0.72f, 0.45f, 0.25f, 1}, {0.80f, 0.55f, 0.20f, 1}, {0.93f, 0.75f, 0.25f, 1},
      {0.55f, 0.70f, 0.30f, 1}, {0.25f, 0.65f, 0.40f, 1}, {0.20f, 0.65f, 0.70f, 1}, {0.25f, 0.50f, 0.85f, 1},
      {0.40f, 0.35f, 0.85f, 1}, {0.62f, 0.30f, 0.85f, 1}, {0.85f, 0.30f, 0.65f, 1}, {0.90f, 0.25f, 0.30f, 1}};
  return kEras[std::clamp(era, 0, kEraCount - 1)];
}

void SpriteAtlas::Add(const std::string& id, const RgbaImage& picture, Vector4 border) {
  if (cursorX_ + picture.width + kPadding > kWidth) {
    cursorX_ = 0;
    cursorY_ += shelfHeight_ + kPadding;
    shelfHeight_ = 0;
  }
  if (cursorY_ + picture.height > kHeight) {
    Log::Error("Sprite atlas: no room for sprite \"{}\"; raise SpriteAtlas::kHeight", id);
    return;
  }
  for (int y = 0; y < picture.height; ++y)
    std::copy_n(&picture.pixels[static_cast<size_t>(y) * picture.width * 4], picture.width * 4,
                &image_.pixels[(static_cast<size_t>(cursorY_ + y) * kWidth + cursorX_) * 4]);
  SpriteInfo info;
  // Half a texel in, so the edge texels are sampled at their centres and no neighbour leaks in.
  info.uvMin = {(cursorX_ + 0.5f) / kWidth, (cursorY_ + 0.5f) / kHeight};
  info.uvMax = {(cursorX_ + picture.width - 0.5f) / kWidth, (cursorY_ + picture.height - 0.5f) / kHeight};
  info.width = picture.width;
  info.height = picture.height;
  info.border = border;
  sprites_[id] = info;
  cursorX_ += picture.width + kPadding;
  shelfHeight_ = std::max(shelfHeight_, picture.height);
}

void SpriteAtlas::Build() {
  image_ = RgbaImage(kWidth, kHeight);
  sprites_.clear();
  cursorX_ = cursorY_ = shelfHeight_ = 0;

  RgbaImage white(4, 4);
  std::fill(white.pixels.begin(), white.pixels.end(), uint8_t{255});
  Add("white", white);
  Add("button", RoundedRect(64, 64, 18), {20, 20, 20, 20});
  Add("pill", RoundedRect(96, 48, 23), {24, 24, 24, 24});
  Add("sliderBackground", RoundedRect(48, 32, 15), {16, 16, 16, 16});
  Add("sliderFill", RoundedRect(48, 32, 15), {16, 16, 16, 16});
  Add("coin", Coin());
  Add("diamond", Diamond());
  Add("shield", Shield());
  Add("pause", Pause());
  Add("arrow", Arrow());
  Add("particle", Particle());
  for (int i = 0; i < 3; ++i) {
    Add("emojiHappy" + std::to_string(i), Face(true, i));
    Add("emojiSad" + std::to_string(i), Face(false, i));
  }
  // Hold-to-buy buttons change their look by sprite alone: the button, tinted for each state.
  const std::pair<const char*, Color> buttonStates[] = {{"buttonGreen", Color{0.2f, 0.75f, 0.3f, 1}},
                                                        {"buttonGreenPressed", Color{0.12f, 0.5f, 0.2f, 1}},
                                                        {"buttonDisabled", Color{0.38f, 0.38f, 0.4f, 1}}};
  for (const auto& [id, color] : buttonStates) {
    SpriteInfo tinted = sprites_.at("button");
    tinted.tint = color;
    sprites_[id] = tinted;
  }
  Add("hand", Hand());
  for (int era = 0; era < kEraCount; ++era) {
    SpriteInfo tinted = sprites_.at("hand");
    tinted.tint = EraColor(era);
    sprites_["era" + std::to_string(era)] = tinted;
  }
}

const SpriteInfo* SpriteAtlas::Find(const std::string& id) const {
  auto it = sprites_.find(id);
  return it == sprites_.end() ? nullptr : &it->second;
}

std::optional<SurfacePattern> PatternForTextureId(const std::string& id) {
  std::string lower(id);
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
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
        const float u = std::fmod(x + y, s * 0.5f);
        return std::fabs(u - s * 0.25f) - s * 0.1f;
      }, shade);
      break;
    case SurfacePattern::Arrows:
      FillDistance(img, [s](float x, float y) { return Chevron(x, y, s); }, shade);
      break;
    case SurfacePattern::Checker:
      Fill(img, [s](float x, float y) { return ((x < s * 0.5f) != (y < s * 0.5f)) ? -1.f : 1.f; }, shade);
      break;
  }
  return img;
}

}  // namespace engine::gl
