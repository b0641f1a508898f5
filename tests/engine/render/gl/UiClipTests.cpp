#include "engine/render/gl/UiClip.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using engine::Color;
using engine::UIRect;
using engine::Vector2;
using engine::Vector3;
using engine::gl::ClipTriangles;
using engine::gl::UiVertex;

namespace {

// A quad of two triangles over [p0, p1] whose uv runs 0..1 across it, in one colour.
void Quad(std::vector<UiVertex>& out, Vector2 p0, Vector2 p1, Color color, float textAtlas = 0) {
  auto v = [&](float x, float y) {
    return UiVertex{Vector3(x, y, 0), Vector2((x - p0.x) / (p1.x - p0.x), (y - p0.y) / (p1.y - p0.y)), color,
                    textAtlas, 0};
  };
  out.insert(out.end(), {v(p0.x, p0.y), v(p1.x, p0.y), v(p1.x, p1.y), v(p0.x, p0.y), v(p1.x, p1.y), v(p0.x, p1.y)});
}

float Area(const std::vector<UiVertex>& v, size_t from = 0) {
  float area = 0;
  for (size_t i = from; i + 2 < v.size(); i += 3) {
    const Vector3 a = v[i].position, b = v[i + 1].position, c = v[i + 2].position;
    area += std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
  }
  return area;
}

const UIRect kView{100, 100, 200, 100};  // the list's viewport: x 100..300, y 100..200

TEST(UiClip, KeepsWhatIsInsideDropsWhatIsOutsideAndCutsWhatStraddles) {
  struct Case {
    const char* name;
    Vector2 p0, p1;
    float visibleArea;
  };
  const Case cases[] = {
      {"inside", {120, 120}, {180, 180}, 60 * 60},
      {"wholly above", {120, 210}, {180, 260}, 0},
      {"wholly to the left", {0, 120}, {90, 180}, 0},
      {"beyond a corner", {310, 210}, {400, 300}, 0},
      {"straddling the top edge", {120, 150}, {180, 250}, 60 * 50},
      {"over a corner", {250, 50}, {350, 150}, 50 * 50},
      {"larger than the view", {0, 0}, {400, 400}, 200 * 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<UiVertex> v;
    Quad(v, c.p0, c.p1, Color(1, 0, 0, 1));
    ClipTriangles(v, 0, kView);
    EXPECT_EQ(v.size() % 3, 0u);
    EXPECT_NEAR(Area(v), c.visibleArea, 1e-2f);
    for (const UiVertex& k : v) {
      EXPECT_GE(k.position.x, kView.x - 1e-3f);
      EXPECT_LE(k.position.x, kView.x + kView.width + 1e-3f);
      EXPECT_GE(k.position.y, kView.y - 1e-3f);
      EXPECT_LE(k.position.y, kView.y + kView.height + 1e-3f);
    }
  }
}

TEST(UiClip, ACutKeepsTheTextureWhereItWasAndLeavesEarlierVerticesAlone) {
  std::vector<UiVertex> v;
  Quad(v, {0, 0}, {10, 10}, Color(0, 1, 0, 1));  // before `from`: outside the view, but not this call's
  const size_t from = v.size();
  Quad(v, {200, 150}, {400, 250}, Color(0, 0, 1, 1), 1);  // the right half and the top half are cut
  ClipTriangles(v, from, kView);
  ASSERT_GT(v.size(), from);
  EXPECT_EQ(v[0].position, Vector3(0, 0, 0)) << "vertices before the range are not clipped";
  EXPECT_NEAR(Area(v, from), 100 * 50, 1e-2f);
  for (size_t i = from; i < v.size(); ++i) {
    // The uv still maps the quad's own corners: x 200..400 is u 0..1, y 150..250 is v 0..1.
    EXPECT_NEAR(v[i].uv.x, (v[i].position.x - 200) / 200, 1e-4f);
    EXPECT_NEAR(v[i].uv.y, (v[i].position.y - 150) / 100, 1e-4f);
    EXPECT_EQ(v[i].textAtlas, 1);
    EXPECT_EQ(v[i].color, Color(0, 0, 1, 1));
  }
}

TEST(UiClip, DrawOrderSurvivesACut) {
  std::vector<UiVertex> v;
  Quad(v, {50, 120}, {150, 180}, Color(1, 0, 0, 1));  // cut at the left edge: becomes more triangles
  Quad(v, {120, 120}, {180, 180}, Color(0, 1, 0, 1));  // inside, drawn over the first
  ClipTriangles(v, 0, kView);
  ASSERT_GE(v.size(), 12u);
  EXPECT_EQ(v.front().color, Color(1, 0, 0, 1));
  EXPECT_EQ(v.back().color, Color(0, 1, 0, 1));
  EXPECT_EQ(v[v.size() - 6].color, Color(0, 1, 0, 1)) << "the inner quad stays whole and last";
}

}  // namespace
