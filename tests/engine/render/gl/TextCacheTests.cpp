/*
 * Checks that one TextCache, opened once, gives each size the same width, line skip and height as
 * a cache that has served no other size. The expected numbers are taken from a new cache per size,
 * so none are written down here. The shared cache is then asked for the sizes in mixed order and
 * compared.
 */
#include "engine/render/gl/TextCache.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>

using engine::gl::TextCache;

namespace {

std::string FontDirectory() {
  const char* assets = std::getenv("FISTLINE_ASSETS");
  return std::string(assets ? assets : "assets") + "/fonts";
}

TEST(TextCache, EachSizeMeasuresAndRasterizesAsItsOwnWhateverSizeCameBefore) {
  // One opened font serves every size of a face: switching sizes back and forth must not leak one size's
  // metrics or glyphs into another's.
  TextCache fresh;
  ASSERT_TRUE(fresh.Open(FontDirectory()));
  struct Expected {
    int width, skip, height;
  };
  std::map<int, Expected> alone;
  for (int size : {20, 40, 64}) {
    TextCache cache;
    ASSERT_TRUE(cache.Open(FontDirectory()));
    bool full = false;
    const engine::gl::TextLine* line = cache.Acquire("DejaVuSans", size, "Punch 42", full);
    ASSERT_NE(line, nullptr);
    alone[size] = {cache.MeasureWidth("DejaVuSans", size, "Punch 42"), cache.LineSkip("DejaVuSans", size), line->height};
  }
  EXPECT_LT(alone[20].width, alone[40].width);
  EXPECT_LT(alone[40].width, alone[64].width);

  // Each size comes twice, and 20 and 40 each follow two different sizes: 20 after 64 then 40, 40
  // after 20 then 64.
  for (int size : {64, 20, 40, 20, 64, 40}) {
    bool full = false;
    const std::string text = "Punch 42";
    EXPECT_EQ(fresh.MeasureWidth("DejaVuSans", size, text), alone[size].width) << size;
    EXPECT_EQ(fresh.LineSkip("DejaVuSans", size), alone[size].skip) << size;
    const engine::gl::TextLine* line = fresh.Acquire("DejaVuSans-Bold", size, text + std::to_string(size), full);
    ASSERT_NE(line, nullptr) << size;
    EXPECT_EQ(fresh.Acquire("DejaVuSans", size, text, full)->height, alone[size].height) << size;
  }
}

}  // namespace
