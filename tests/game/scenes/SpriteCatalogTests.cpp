/*
 * Follows sprites from their JSON to the level screen that uses them. Catalogues come from the
 * shipped sprites.json, from text written in a test, or from the shipped JSON with one sprite
 * taken out. The tests check which names are known, how bad recipes are refused, and that values
 * reach the sheet unchanged. The last one checks that BuildLevelScene throws UnknownSpriteError
 * when a sprite it needs is absent.
 */
#include "game/scenes/AssetFile.h"
#include "game/scenes/GameAssets.h"
#include "game/scenes/LevelSceneBuilder.h"
#include "game/scenes/SpriteCatalog.h"
#include "game/scenes/SpriteNames.h"
#include "../flow/LevelFlowFixture.h"

#include <gtest/gtest.h>

#include <string>

using testing_support::AssetsDir;

namespace {

// Works without a file on disk. The made-up file name goes to both the parse and the read, since
// the tests look for it in the messages.
SpriteCatalog ReadText(const std::string& text) {
  const nlohmann::json json = AssetNode::Parse(text, "sprites_test.json");
  return SpriteCatalog::Read(AssetNode(json, "sprites_test.json", ""));
}

// The shipped catalogue without the sprite `name`.
SpriteCatalog ShippedWithout(const std::string& name) {
  nlohmann::json json = AssetNode::Load(AssetsDir() / "data" / "sprites.json");
  auto& list = json["sprites"];
  // remove_if moves the entries to keep to the front and erase cuts off the rest; a name that is
  // not there removes nothing. The sprite must not be the base of another entry's "of", because
  // the read refuses an "of" whose sprite is not painted above it.
  list.erase(std::remove_if(list.begin(), list.end(), [&](const nlohmann::json& s) { return s["name"] == name; }),
             list.end());
  return SpriteCatalog::Read(AssetNode(json, "sprites.json", ""));
}

TEST(SpriteCatalog, TheShippedFileDrawsTheSettingsTheErasAndTheRenderersOwn) {
  const SpriteCatalog catalog = SpriteCatalog::Load(AssetsDir() / "data" / "sprites.json");
  // The list ends with the empty name, which has to count as known too.
  std::vector<std::string> names = {"soundOn", "soundOff", "toggleFillOn", "toggleFillOff", "toggleHandleOn",
                                    "toggleHandleOff", "sliderBackground", "sliderFill", "coin", "white",
                                    "particle", ""};
  // Adds era0 to era11.
  for (int era = 0; era < 12; ++era) names.push_back("era" + std::to_string(era));
  for (const std::string& name : names) EXPECT_TRUE(catalog.Has(name)) << name;
  EXPECT_FALSE(catalog.Has("noSuchSprite"));
  // The renderer paints the sheet; the catalogue must hand it every sprite but its own two.
  ASSERT_TRUE(catalog.sheet);
  for (const engine::SpriteRecipe& r : catalog.sheet->sprites) {
    EXPECT_NE(r.name, "white");
    // A recipe needs a base sprite to tint or layers to paint; with neither there would be nothing
    // to draw.
    EXPECT_TRUE(!r.of.empty() || !r.layers.empty()) << r.name;
  }
}

TEST(SpriteCatalog, ABadFileStopsTheLoadNamingTheFieldAndWhatWasExpected) {
  // One layer with a box that covers the whole 16 by 16 sprite, from 8 - 8 = 0 to 8 + 8 = 16. The
  // cases share it so that the field under test is what gets them refused.
  const std::string box = R"("layers": [{"color": [1, 1, 1], "shapes": [{"box": [8, 8], "half": [8, 8]}]}])";
  struct Case {
    std::string sprites;
    std::string expected;  // part of the message
  };
  // Two borders of 10 need 20 pixels and the sprite has 16, so they can't fit. In the case with
  // three sprites, b does stand above c but is itself a copy of a, so a copy can't serve as the
  // base of another copy.
  const Case cases[] = {
      {R"({"name": "", "size": [16, 16], )" + box + "}", "sprites[0].name': expected a sprite name"},
      {R"({"name": "white", "size": [16, 16], )" + box + "}", "the renderer's own \"white\""},
      {R"({"name": "a", "size": [16, 16], )" + box + R"(}, {"name": "a", "size": [16, 16], )" + box + "}",
       "sprites[1].name': expected a name not used before"},
      {R"({"name": "a", "size": [0, 16], )" + box + "}", "sprites[0].size[0]"},
      {R"({"name": "a", "size": [16, 9000], )" + box + "}", "sprites[0].size[1]"},
      {R"({"name": "a", "size": [16], )" + box + "}", "sprites[0].size': expected a size [width, height]"},
      {R"({"name": "a", "size": [16, 16], "layers": []})", "sprites[0].layers': expected a list of at least one layer"},
      {R"({"name": "a", "size": [16, 16], "border": [10, 0, 10, 0], )" + box + "}", "borders that fit the sprite"},
      {R"({"name": "a", "size": [16, 16], "layers": [{"color": [1, 1], "shapes": [{"circle": [8, 8], "radius": 4}]}]})",
       "sprites[0].layers[0].color"},
      {R"({"name": "a", "size": [16, 16], "layers": [{"color": [1, 1, 1], "shapes": [{"star": [8, 8]}]}]})",
       "sprites[0].layers[0].shapes[0]': expected a shape"},
      {R"({"name": "a", "size": [16, 16], "layers": [{"color": [1, 1, 1], "shapes": [{"circle": [8, 8]}]}]})",
       "sprites[0].layers[0].shapes[0].radius"},
      {R"({"name": "a", "size": [16, 16], "layers": [{"color": [1, 1, 1], "shapes": [{"circle": [8, 8], "radius": 4, "ring": [8, 8]}]}]})",
       "one shape, not both"},
      {R"({"name": "a", "size": [16, 16], "layers": [{"color": [1, 1, 1], "shapes": [{"polygon": [[0, 0], [4, 4]]}]}]})",
       "3 to 64 corners"},
      {R"({"name": "a", "size": [16, 16], "layers": [{"color": [1, 1, 1], "shapes": [{"segment": [[0, 0]], "radius": 1}]}]})",
       "two points"},
      {R"({"name": "a", "size": [16, 16], "layers": [{"color": [1, 1, 1], "shapes": [{"circle": [8, 1e39], "radius": 4}]}]})",
       "shapes[0].circle[1]"},
      {R"({"name": "a", "size": [16, 16], "layers": [{"color": [1, 1, 1], "glow": 2, "shapes": [{"circle": [8, 8], "radius": 4}]}]})",
       "glow"},
      {R"({"name": "b", "of": "a", "tint": [1, 0, 0]})", "sprites[0].of': expected the name of a sprite painted above"},
      {R"({"name": "a", "size": [16, 16], )" + box + R"(}, {"name": "b", "of": "a", "tint": [1, 0, 0]}, {"name": "c", "of": "b", "tint": [1, 0, 0]})",
       "sprites[2].of'"},
      {R"({"name": "a", "size": [16, 16], )" + box + R"(}, {"name": "b", "of": "a"})", "sprites[1].tint"},
  };
  for (const Case& c : cases) {
    try {
      ReadText(R"({"sprites": [)" + c.sprites + "]}");
      // Reached only when nothing was thrown; it records the failure and lets the remaining cases
      // run.
      ADD_FAILURE() << "loaded: " << c.sprites;
    } catch (const AssetError& e) {
      EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find("sprites_test.json"), std::string::npos) << e.what();
    }
  }
}

TEST(SpriteCatalog, ShapesAndTintsReachTheSheetAsWritten) {
  // The fractions used here, such as 0.5 and 1.5, are exact in binary, so the checks below can
  // compare floats for equality.
  const SpriteCatalog c = ReadText(R"({"sprites": [
      {"name": "knob", "size": [32, 16], "border": [4, 4, 4, 4], "layers": [
        {"color": [0, 0.5, 1], "grow": 2, "shapes": [{"ring": [16, 8], "radius": 6, "width": 1.5}],
         "clip": [{"above": 8}]}]},
      {"name": "knobRed", "of": "knob", "tint": [1, 0, 0, 0.5]}]})");
  ASSERT_EQ(c.sheet->sprites.size(), 2u);
  const engine::SpriteRecipe& knob = c.sheet->sprites[0];
  EXPECT_EQ(knob.width, 32);
  EXPECT_EQ(knob.height, 16);
  EXPECT_EQ(knob.border, engine::Vector4(4, 4, 4, 4));
  ASSERT_EQ(knob.layers.size(), 1u);
  const engine::SpriteLayer& layer = knob.layers[0];
  // The file gives three numbers, and the missing alpha comes out as 1.
  EXPECT_EQ(layer.color, engine::Color(0, 0.5f, 1, 1));
  EXPECT_EQ(layer.grow, 2.f);
  ASSERT_EQ(layer.shapes.size(), 1u);
  EXPECT_EQ(layer.shapes[0].kind, engine::SpriteShape::Kind::Ring);
  EXPECT_EQ(layer.shapes[0].center, engine::Vector2(16, 8));
  EXPECT_EQ(layer.shapes[0].width, 1.5f);
  ASSERT_EQ(layer.clip.size(), 1u);
  EXPECT_EQ(layer.clip[0].kind, engine::SpriteShape::Kind::Above);
  // An "above" shape keeps its single number in limit; here it clips the ring at 8, the height of
  // the ring's centre.
  EXPECT_EQ(layer.clip[0].limit, 8.f);
  // A tinted copy stays a recipe of its own that names its base, which is why the sheet holds two
  // sprites.
  EXPECT_EQ(c.sheet->sprites[1].of, "knob");
  EXPECT_EQ(c.sheet->sprites[1].tint, engine::Color(1, 0, 0, 0.5f));
}

// A sprite the level screen names but the catalogue lacks would draw as a plain rectangle; building the
// screen stops instead, naming the object, the field and the sprite.
TEST(SpriteCatalog, ALevelScreenNamingAnUnknownSpriteIsNotBuilt) {
  struct Case {
    const char* missing;
    const char* named;  // part of the message
  };
  const auto shipped = GameAssets::Load(AssetsDir(), SpriteCatalog::LoadFrom(AssetsDir()));
  // Some sprites are named by an image and others by a component's field, such as soundOffSprite,
  // which may not be on show when the screen is built. Both kinds have to be refused.
  for (const Case& c : {Case{"soundOn", "'SoundIcon': the image names the sprite \"soundOn\""},
                        Case{"soundOff", "soundOffSprite names the sprite \"soundOff\""},
                        Case{"toggleFillOff", "fillToggleOffSprite"}, Case{"toggleHandleOff", "handleToggleOffSprite"},
                        Case{"sliderFill", "\"sliderFill\""}}) {
    // The change is made to a copy, so the next case and the final check still start from the
    // complete set.
    GameAssets assets = *shipped;
    assets.sprites = ShippedWithout(c.missing);
    // Each case builds into a new world, so nothing left behind by a stopped build can affect the
    // next one.
    testing_support::TestWorld tw;
    try {
      BuildLevelScene(tw.EmptyScene(), assets, assets.levels[0]);
      ADD_FAILURE() << "built without " << c.missing;
    } catch (const UnknownSpriteError& e) {
      EXPECT_NE(std::string(e.what()).find(c.named), std::string::npos) << e.what();
    }
  }
  // The same level builds with the full catalogue, which shows that the refusals above come from
  // the sprite taken out.
  testing_support::TestWorld tw;
  EXPECT_NO_THROW(BuildLevelScene(tw.EmptyScene(), *shipped, shipped->levels[0]));
}

}  // namespace
