/*
 * Checks the colour helpers for material lists and particle systems. The material tests start from
 * three black materials and compare every slot afterwards, so a colour written to the wrong slot
 * shows as well as one that is missing.
 */
#include "game/helpers/MaterialExtensions.h"
#include "game/helpers/ParticleExtensions.h"

#include "support/TestWorld.h"

#include <gtest/gtest.h>

using namespace engine;
using Korvel::Helpers::MaterialExtensions;
using Korvel::Helpers::ParticleExtensions;

namespace {

std::vector<MaterialRef> ThreeMaterials() {
  return {std::make_shared<Material>("a", Color(0, 0, 0, 1)), std::make_shared<Material>("b", Color(0, 0, 0, 1)),
          std::make_shared<Material>("c", Color(0, 0, 0, 1))};
}

std::vector<Color> Colors(const std::vector<MaterialRef>& ms) {
  std::vector<Color> out;
  for (const auto& m : ms) out.push_back(m->color);
  return out;
}

TEST(MaterialExtensions, ChangeColorPicksAllOrOne) {
  const Color red = Color::Red(), black(0, 0, 0, 1);
  struct Case {
    int index;
    std::vector<Color> expected;
  };
  // Index -1 means all materials. 3 is one past the end and -2 is below the special value, and
  // both must change nothing.
  for (const Case& c : {Case{-1, {red, red, red}}, Case{1, {black, red, black}}, Case{3, {black, black, black}},
                        Case{-2, {black, black, black}}}) {
    auto ms = ThreeMaterials();
    MaterialExtensions::ChangeColor(ms, red, c.index);
    EXPECT_EQ(Colors(ms), c.expected) << c.index;
  }
}

TEST(MaterialExtensions, ColorLerpClampsAndStartsFromTheGivenOrCurrentColour) {
  struct Case {
    float t;
    std::optional<Color> from;
    int index;
    Color expectedChosen;
  };
  const Color end(1, 1, 1, 0);
  // In the first row black with alpha 1 moves a quarter of the way to white with alpha 0, which
  // gives 0.25 for each colour channel and 1 - 0.25 = 0.75 for alpha.
  const Case cases[] = {
      {0.25f, std::nullopt, -1, {0.25f, 0.25f, 0.25f, 0.75f}},
      {2.f, std::nullopt, 0, end},                        // t clamps to 1
      {-1.f, Color(0.5f, 0, 0, 1), 2, {0.5f, 0, 0, 1}},  // t clamps to 0: the from colour
      {0.5f, Color(0, 1, 0, 1), -1, {0.5f, 1, 0.5f, 0.5f}},
  };
  for (const Case& c : cases) {
    auto ms = ThreeMaterials();
    MaterialExtensions::ColorLerp(ms, end, c.t, c.from, c.index);
    for (int i = 0; i < 3; ++i) {
      const bool chosen = c.index == -1 || c.index == i;
      const Color want = chosen ? c.expectedChosen : Color(0, 0, 0, 1);
      EXPECT_NEAR(ms[i]->color.r, want.r, 1e-6f) << c.t << " material " << i;
      EXPECT_NEAR(ms[i]->color.g, want.g, 1e-6f);
      EXPECT_NEAR(ms[i]->color.b, want.b, 1e-6f);
      EXPECT_NEAR(ms[i]->color.a, want.a, 1e-6f);
    }
  }
}

TEST(MaterialExtensions, EmptySlotsAreSkipped) {
  std::vector<MaterialRef> ms = {nullptr, std::make_shared<Material>("b")};
  MaterialExtensions::ChangeColor(ms, Color::Green());
  // Aims at the null slot, so the green from the call before must survive in slot 1.
  MaterialExtensions::ColorLerp(ms, Color::Red(), 1.f, std::nullopt, 0);
  EXPECT_EQ(ms[1]->color, Color::Green());
}

TEST(ParticleExtensions, ChangeColorSetsTheStartColourOfNewParticles) {
  testing_support::TestWorld tw;
  tw.EmptyScene();
  auto& ps = tw.scene().CreateObject("fx").AddComponent<ParticleSystem>();
  // The system is stopped and emptied before the colour changes, so the single particle counted
  // below comes from the burst that Play starts and cannot carry an earlier colour.
  ps.Stop();
  ps.Clear();
  ps.burstCount = 1;
  ps.emissionRate = 0;
  ParticleExtensions::ChangeColor(ps, Color(0.2f, 0.4f, 0.6f, 1));
  EXPECT_EQ(ps.startColor, Color(0.2f, 0.4f, 0.6f, 1));
  ps.Play();
  ASSERT_EQ(ps.particleCount(), 1u);
  EXPECT_EQ(ps.particles()[0].color, Color(0.2f, 0.4f, 0.6f, 1));
}

}  // namespace
