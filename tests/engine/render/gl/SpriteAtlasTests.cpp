#include "engine/render/gl/SpriteAtlas.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;
using namespace engine::gl;

namespace {

std::vector<std::string> InterfaceSprites() {
  std::vector<std::string> ids = {"white", "button", "pill", "coin", "pause", "sliderBackground", "sliderFill",
                                  "arrow", "particle", "hand"};
  for (int i = 0; i < 3; ++i) {
    ids.push_back("emojiHappy" + std::to_string(i));
    ids.push_back("emojiSad" + std::to_string(i));
  }
  return ids;
}

TEST(SpriteAtlas, EverySpriteIsDrawnInsideTheAtlasWithoutOverlap) {
  SpriteAtlas atlas;
  atlas.Build();
  std::vector<const SpriteInfo*> seen;
  for (const std::string& id : InterfaceSprites()) {
    const SpriteInfo* s = atlas.Find(id);
    ASSERT_NE(s, nullptr) << id;
    EXPECT_GE(s->uvMin.x, 0.f) << id;
    EXPECT_LE(s->uvMax.y, 1.f) << id;
    EXPECT_LT(s->uvMin.x, s->uvMax.x) << id;
    for (const SpriteInfo* o : seen) {
      const bool apart = s->uvMax.x <= o->uvMin.x || o->uvMax.x <= s->uvMin.x || s->uvMax.y <= o->uvMin.y ||
                         o->uvMax.y <= s->uvMin.y;
      EXPECT_TRUE(apart) << id << " overlaps another sprite";
    }
    seen.push_back(s);
    // Something visible in the middle of every picture but the pause sign and the chevron, open there.
    if (id == "pause" || id == "arrow") continue;
    const int cx = static_cast<int>((s->uvMin.x + s->uvMax.x) * 0.5f * SpriteAtlas::kWidth);
    const int cy = static_cast<int>((s->uvMin.y + s->uvMax.y) * 0.5f * SpriteAtlas::kHeight);
    EXPECT_GT(atlas.image().At(cx, cy).a, 0.5f) << id;
  }
  EXPECT_EQ(atlas.Find("noSuchSprite"), nullptr);
}

TEST(SpriteAtlas, RoundedSpritesHaveTransparentCornersAndSliceBorders) {
  SpriteAtlas atlas;
  atlas.Build();
  for (const char* id : {"button", "pill", "sliderBackground", "sliderFill"}) {
    const SpriteInfo* s = atlas.Find(id);
    ASSERT_NE(s, nullptr);
    const int x = static_cast<int>(s->uvMin.x * SpriteAtlas::kWidth), y = static_cast<int>(s->uvMin.y * SpriteAtlas::kHeight);
    EXPECT_LT(atlas.image().At(x, y).a, 0.1f) << id;
    EXPECT_GT(s->border.x, 0) << id;
    EXPECT_LE(s->border.x + s->border.z, s->width) << id;
    EXPECT_LE(s->border.y + s->border.w, s->height) << id;
  }
}

TEST(SpriteAtlas, EraHandsAreTheOneWhiteHandInEachErasColour) {
  SpriteAtlas atlas;
  atlas.Build();
  const SpriteInfo* hand = atlas.Find("hand");
  ASSERT_NE(hand, nullptr);
  EXPECT_EQ(hand->tint, Color::White());
  const int cx = static_cast<int>((hand->uvMin.x + hand->uvMax.x) * 0.5f * SpriteAtlas::kWidth);
  const int cy = static_cast<int>((hand->uvMin.y + hand->uvMax.y) * 0.5f * SpriteAtlas::kHeight);
  EXPECT_EQ(atlas.image().At(cx, cy), Color::White()) << "the palm is white, so the tint is the era's colour";
  for (int era = 0; era < SpriteAtlas::kEraCount; ++era) {
    const SpriteInfo* s = atlas.Find("era" + std::to_string(era));
    ASSERT_NE(s, nullptr) << era;
    EXPECT_EQ(s->uvMin, hand->uvMin) << era;
    EXPECT_EQ(s->uvMax, hand->uvMax) << era;
    EXPECT_EQ(s->tint, SpriteAtlas::EraColor(era)) << era;
  }
  for (int a = 0; a < SpriteAtlas::kEraCount; ++a)
    for (int b = a + 1; b < SpriteAtlas::kEraCount; ++b)
      EXPECT_NE(SpriteAtlas::EraColor(a), SpriteAtlas::EraColor(b)) << a << " " << b;
  EXPECT_EQ(SpriteAtlas::EraColor(-3), SpriteAtlas::EraColor(0));
  EXPECT_EQ(SpriteAtlas::EraColor(99), SpriteAtlas::EraColor(SpriteAtlas::kEraCount - 1));
}

TEST(SurfaceTextures, TextureIdsResolveToTheirPattern) {
  struct Case {
    const char* id;
    std::optional<SurfacePattern> expected;
  };
  const Case cases[] = {{"stripes", SurfacePattern::Stripes}, {"roadStripes", SurfacePattern::Stripes},
                        {"arrows", SurfacePattern::Arrows},   {"ArrowGround", SurfacePattern::Arrows},
                        {"checker", SurfacePattern::Checker}, {"finishChecker", SurfacePattern::Checker},
                        {"", std::nullopt},                   {"marble", std::nullopt}};
  for (const Case& c : cases) EXPECT_EQ(PatternForTextureId(c.id), c.expected) << c.id;
}

TEST(SurfaceTextures, PatternsHaveTwoShadesAndTile) {
  for (SurfacePattern p : {SurfacePattern::Stripes, SurfacePattern::Arrows, SurfacePattern::Checker}) {
    const RgbaImage img = MakeSurfaceTexture(p, 64);
    int light = 0, dark = 0;
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x) (img.At(x, y).r > 0.95f ? light : dark)++;
    EXPECT_GT(light, 64) << static_cast<int>(p);
    EXPECT_GT(dark, 64) << static_cast<int>(p);
  }
  // The checker flips across the tile's edge as it does inside, so tiles join without a seam.
  const RgbaImage checker = MakeSurfaceTexture(SurfacePattern::Checker, 64);
  EXPECT_NE(checker.At(0, 0), checker.At(63, 0));
  EXPECT_EQ(checker.At(0, 0), checker.At(63, 63));
}

}  // namespace
