/*
 * Tests how sprites go from recipe to texture, on the CPU and without a GL context. Small helpers
 * build shapes and recipes, which go either straight to PaintSprite or, gathered in a sheet,
 * through SpriteAtlas::Build. The atlas is then queried by name with Find, and the UVs it returns
 * are turned back into texels to look at the packed image. The last tests cover the ground
 * patterns, from texture id to the painted tile.
 */
#include "engine/render/gl/SpriteAtlas.h"
#include "engine/render/gl/SpritePainter.h"
#include "engine/render/gl/SurfaceTextures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;
using namespace engine::gl;

namespace {

using Kind = SpriteShape::Kind;

SpriteShape Circle(Vector2 c, float r) {
  SpriteShape s;
  s.kind = Kind::Circle;
  s.center = c;
  s.radius = r;
  return s;
}

SpriteShape Box(Vector2 c, Vector2 half, float radius) {
  SpriteShape s;
  s.kind = Kind::Box;
  s.center = c;
  s.half = half;
  s.radius = radius;
  return s;
}

// Used as a clip: with Kind::Above and a limit of 32, what lies at y over 32 remains. Larger y is
// up.
SpriteShape HalfPlane(Kind kind, float limit) {
  SpriteShape s;
  s.kind = kind;
  s.limit = limit;
  return s;
}

SpriteRecipe Painted(const std::string& name, int w, int h, std::vector<SpriteLayer> layers, Vector4 border = {}) {
  SpriteRecipe r;
  r.name = name;
  r.width = w;
  r.height = h;
  r.border = border;
  r.layers = std::move(layers);
  return r;
}

// Has no size or layers of its own; it names the sprite whose pixels it borrows.
SpriteRecipe Tinted(const std::string& name, const std::string& of, Color tint) {
  SpriteRecipe r;
  r.name = name;
  r.of = of;
  r.tint = tint;
  return r;
}

// Gives the middle of a sprite in atlas texels. In an atlas 1024 wide, u from 0.25 to 0.5 gives
// 0.375 * 1024 = 384.
Vector2 Centre(const SpriteAtlas& atlas, const SpriteInfo& s) {
  return {(s.uvMin.x + s.uvMax.x) * 0.5f * static_cast<float>(atlas.width()),
          (s.uvMin.y + s.uvMax.y) * 0.5f * static_cast<float>(atlas.height())};
}

// A sheet like the game's: rounded panels that slice, round pictures and tinted copies, more rows of them
// than one shelf holds.
SpriteSheet SampleSheet() {
  SpriteSheet sheet;
  // The box spans 1 to 63, and its 18 px corners end at 19, inside the 20 px slice border, so
  // stretching the middle leaves the rounding alone.
  sheet.sprites.push_back(Painted("panel", 64, 64, {{Color::White(), {Box({32, 32}, {31, 31}, 18)}, {}, 0}}, {20, 20, 20, 20}));
  for (int i = 0; i < 24; ++i)
    sheet.sprites.push_back(Painted("face" + std::to_string(i), 128, 128, {{Color::Red(), {Circle({64, 64}, 60)}, {}, 0}}));
  sheet.sprites.push_back(Tinted("panelGreen", "panel", Color::Green()));
  return sheet;
}

TEST(SpriteAtlas, EverySpriteIsPackedInsideTheAtlasWithoutOverlap) {
  SpriteAtlas atlas;
  atlas.Build(SampleSheet());
  // Eight faces side by side would fill 1024 px exactly, so 24 packed edge to edge would take 3 *
  // 128 = 384 px. The other sprites have to push the height past that.
  EXPECT_GT(atlas.height(), 3 * 128) << "24 sprites of 128 px take four shelves of a 1024 px atlas";
  ASSERT_EQ(static_cast<int>(atlas.image().pixels.size()), atlas.width() * atlas.height() * 4);
  std::vector<std::string> ids = {"white", "particle", "panel"};
  for (int i = 0; i < 24; ++i) ids.push_back("face" + std::to_string(i));
  std::vector<const SpriteInfo*> seen;
  for (const std::string& id : ids) {
    const SpriteInfo* s = atlas.Find(id);
    ASSERT_NE(s, nullptr) << id;
    EXPECT_GE(s->uvMin.x, 0.f) << id;
    EXPECT_GE(s->uvMin.y, 0.f) << id;
    EXPECT_LE(s->uvMax.x, 1.f) << id;
    EXPECT_LE(s->uvMax.y, 1.f) << id;
    EXPECT_LT(s->uvMin.x, s->uvMax.x) << id;
    for (const SpriteInfo* o : seen) {
      // Two rectangles are apart when one ends where the other starts, or before, on either axis;
      // touching edges are allowed. Comparing with the sprites already seen covers each pair once.
      const bool apart = s->uvMax.x <= o->uvMin.x || o->uvMax.x <= s->uvMin.x || s->uvMax.y <= o->uvMin.y ||
                         o->uvMax.y <= s->uvMin.y;
      EXPECT_TRUE(apart) << id << " overlaps another sprite";
    }
    seen.push_back(s);
    // Every sprite listed is opaque in the middle, so this shows that its pixels were really
    // copied to where its UVs point.
    const Vector2 c = Centre(atlas, *s);
    EXPECT_GT(atlas.image().At(static_cast<int>(c.x), static_cast<int>(c.y)).a, 0.5f) << id;
  }
  EXPECT_EQ(atlas.Find("noSuchSprite"), nullptr);
}

// A copy must name a painted sprite. One that names another copy, or a missing sprite, is left
// out, and Find returns null for it.
TEST(SpriteAtlas, ATintedCopySharesItsOriginalsPixelsAndOnlyAPaintedOriginalCounts) {
  SpriteSheet sheet = SampleSheet();
  sheet.sprites.push_back(Tinted("copyOfCopy", "panelGreen", Color::Red()));
  sheet.sprites.push_back(Tinted("copyOfNothing", "noSuchSprite", Color::Red()));
  SpriteAtlas atlas;
  atlas.Build(sheet);
  const SpriteInfo* panel = atlas.Find("panel");
  const SpriteInfo* green = atlas.Find("panelGreen");
  ASSERT_NE(panel, nullptr);
  ASSERT_NE(green, nullptr);
  EXPECT_EQ(panel->tint, Color::White());
  EXPECT_EQ(green->tint, Color::Green());
  EXPECT_EQ(green->uvMin, panel->uvMin);
  EXPECT_EQ(green->uvMax, panel->uvMax);
  EXPECT_EQ(green->border, panel->border);
  EXPECT_EQ(atlas.Find("copyOfCopy"), nullptr);
  EXPECT_EQ(atlas.Find("copyOfNothing"), nullptr);
}

TEST(SpriteAtlas, RoundedSpritesHaveTransparentCornersAndKeepTheirSliceBorders) {
  SpriteAtlas atlas;
  atlas.Build(SampleSheet());
  const SpriteInfo* s = atlas.Find("panel");
  ASSERT_NE(s, nullptr);
  // This is the sprite's corner texel, which the rounded box does not reach.
  const int x = static_cast<int>(s->uvMin.x * atlas.width()), y = static_cast<int>(s->uvMin.y * atlas.height());
  EXPECT_LT(atlas.image().At(x, y).a, 0.1f);
  EXPECT_EQ(s->border, Vector4(20, 20, 20, 20));
  EXPECT_EQ(s->width, 64);
}

TEST(SpriteAtlas, TheRenderersOwnSpritesNeedNoSheetAndCannotBeReplaced) {
  SpriteSheet sheet;
  // Painted red so that a replacement would show: the centre must still be white.
  sheet.sprites.push_back(Painted("white", 8, 8, {{Color::Red(), {Box({4, 4}, {4, 4}, 0)}, {}, 0}}));
  SpriteAtlas atlas;
  atlas.Build(sheet);
  const SpriteInfo* white = atlas.Find("white");
  ASSERT_NE(white, nullptr);
  const Vector2 c = Centre(atlas, *white);
  EXPECT_EQ(atlas.image().At(static_cast<int>(c.x), static_cast<int>(c.y)), Color::White());
  EXPECT_NE(atlas.Find("particle"), nullptr);
}

TEST(SpritePainter, LayersPaintInOrderGrownAndClipped) {
  // An 8-bit channel can hold 128/255 exactly, unlike 0.5, which would be 127.5, so the comparison
  // below can ask for equality.
  const Color grey{128 / 255.f, 128 / 255.f, 128 / 255.f, 1.f};
  // A grey rim grown 4 px around a white disc; a red half disc (its upper half) on top.
  SpriteRecipe r = Painted("x", 64, 64,
                           {{grey, {Circle({32, 32}, 20)}, {}, 4},
                            {Color::White(), {Circle({32, 32}, 20)}, {}, 0},
                            {Color::Red(), {Circle({32, 32}, 10)}, {HalfPlane(Kind::Above, 32)}, 0}});
  const RgbaImage img = PaintSprite(r);
  ASSERT_EQ(img.width, 64);
  struct Case {
    int x, y;
    Color expected;
  };
  // Distances from the centre (32, 32) decide each case. (32, 54) is 22 away, outside the disc's
  // 20 but inside the grown 24, so grey. (45, 32) is 13 away, past the red disc's 10, so white.
  // (32, 38) and (32, 26) are both 6 away, but the clip keeps red only in the upper one.
  for (const Case& c : {Case{32, 38, Color::Red()}, Case{32, 26, Color::White()}, Case{32, 54, grey},
                        Case{2, 2, Color(0, 0, 0, 0)}, Case{45, 32, Color::White()}})
    EXPECT_EQ(img.At(c.x, c.y), c.expected) << c.x << "," << c.y;
}

TEST(SpritePainter, RingsHaveHolesAndPolygonsFillEitherWinding) {
  SpriteShape ring;
  ring.kind = Kind::Ring;
  ring.center = {32, 32};
  ring.radius = 20;
  ring.width = 3;
  SpriteShape clockwise, counter;
  clockwise.kind = counter.kind = Kind::Polygon;
  // With y up, these points run clockwise and the next ones counter-clockwise; both squares must
  // come out filled.
  clockwise.points = {{4, 4}, {4, 20}, {20, 20}, {20, 4}};
  counter.points = {{44, 4}, {60, 4}, {60, 20}, {44, 20}};
  const RgbaImage img = PaintSprite(Painted("x", 64, 64, {{Color::White(), {ring, clockwise, counter}, {}, 0}}));
  // The probes lie 0, 20 and 27 px from the ring's centre: in the hole, on the 3 px band, and
  // beyond it. The last also falls between the squares, which end at x 20 and start at x 44.
  EXPECT_EQ(img.At(32, 32).a, 0.f) << "the ring's hole";
  EXPECT_EQ(img.At(32, 52).a, 1.f) << "the ring itself";
  EXPECT_EQ(img.At(12, 12).a, 1.f);
  EXPECT_EQ(img.At(52, 12).a, 1.f);
  EXPECT_EQ(img.At(32, 5).a, 0.f) << "between the squares, outside the ring";
}

TEST(SurfaceTextures, TextureIdsResolveToTheirPattern) {
  struct Case {
    const char* id;
    std::optional<SurfacePattern> expected;
  };
  // Each pattern is asked for by its bare name and by a longer id containing it, with different
  // capitals. An empty or unknown id gives no pattern.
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
    // Sorts all 4096 texels by their red value; each shade must fill more than one row's worth,
    // 64.
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x) (img.At(x, y).r > 0.95f ? light : dark)++;
    EXPECT_GT(light, 64) << static_cast<int>(p);
    EXPECT_GT(dark, 64) << static_cast<int>(p);
  }
  // The checker flips across the tile's edge as it does inside, so tiles join without a seam.
  const RgbaImage checker = MakeSurfaceTexture(SurfacePattern::Checker, 64);
  // When the tile repeats, texel 63 lies next to texel 0, so those two must differ, while (63, 63)
  // touches (0, 0) diagonally and must match it.
  EXPECT_NE(checker.At(0, 0), checker.At(63, 0));
  EXPECT_EQ(checker.At(0, 0), checker.At(63, 63));
}

}  // namespace
