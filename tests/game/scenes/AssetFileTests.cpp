#include "game/scenes/AssetFile.h"
#include "game/scenes/GameAssets.h"

#include "../flow/LevelFlowFixture.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace fs = std::filesystem;

namespace {

std::string Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The shipped assets copied into a test's folder, with one text in one file replaced.
fs::path AssetsWith(const testing_support::TestWorld& tw, const std::string& file, const std::string& from,
                    const std::string& to) {
  const fs::path dir = tw.tempDir() / "assets";
  fs::copy(testing_support::AssetsDir(), dir, fs::copy_options::recursive);
  std::string text = Slurp(dir / file);
  const size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << file << " no longer holds " << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  std::ofstream(dir / file, std::ios::binary | std::ios::trunc) << text;
  return dir;
}

std::string LoadError(const fs::path& assets) {
  try {
    GameAssets::Load(assets, SpriteCatalog::LoadFrom(assets));
  } catch (const AssetError& e) {
    return e.what();
  }
  return "(loaded)";
}

// One text of one shipped file replaced, and what the refusal must say.
struct BadEdit {
  const char* file;
  const char* from;
  const char* to;
  const char* message;          // the field, and what was expected where that matters
  const char* named = nullptr;  // the file the message names, when not the edited one
};

// Each edit alone stops the load with a message naming the file and giving `message`.
void ExpectEachRefused(std::initializer_list<BadEdit> edits) {
  for (const BadEdit& c : edits) {
    SCOPED_TRACE(std::string(c.file) + ": " + c.to);
    testing_support::TestWorld tw;
    const std::string error = LoadError(AssetsWith(tw, c.file, c.from, c.to));
    EXPECT_NE(error.find(c.named ? c.named : c.file), std::string::npos) << error;
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
  }
}

// A number past what a double holds used to escape the loader as the JSON library's own exception and
// abort the program; a number that fits a double but no float became infinity in the scene.
TEST(AssetFile, ANumberBeyondRangeInAnyFileNamesTheFileAndField) {
  ExpectEachRefused({
      BadEdit{"data/arms.json", "\"checkRange\": 1.5", "\"checkRange\": 1e400", "'checkRange'"},
      BadEdit{"data/currencies.json", "[150, 450, 150]", "[150, -1e400, 150]", "'max3DCurrencyExplosionForce[1]'"},
      BadEdit{"data/levelScreen.json", "\"levelCountOfGame\": 5", "\"levelCountOfGame\": 5e999", "'levelCountOfGame'"},
      BadEdit{"data/sounds.json", "\"volume\": 0.8", "\"volume\": 1e400", "'sounds[0].volume'"},
      BadEdit{"data/steering.json", "\"smooth\": 8", "\"smooth\": 8e308", "'hand.smooth'"},
      BadEdit{"data/years.json", "\"sliderMaxValue\": 100", "\"sliderMaxValue\": 1e400", "'sliderMaxValue'"},
      BadEdit{"levels/level3.json", "\"roll\": 45", "\"roll\": 1e400", "'buffPath[1].roll'"},
      BadEdit{"data/arms.json", "\"checkRange\": 1.5", "\"checkRange\": 1e39", "'checkRange': expected a number within the range of a float"},
      BadEdit{"data/levelScreen.json", "\"maxLevelPrizeIconCount\": 30", "\"maxLevelPrizeIconCount\": 18446744073709551615",
              "'maxLevelPrizeIconCount': expected a whole number within 32 bits"},
  });
}

// A data file's sprite that the catalogue does not draw would show as a plain rectangle.
TEST(AssetFile, ASpriteNameOutsideTheCatalogueNamesTheFileAndField) {
  ExpectEachRefused({
      BadEdit{"data/years.json", "\"era3\"", "\"era99\"", "'handsSprite[3]': expected the name of a sprite in sprites.json"},
      BadEdit{"data/steering.json", "\"sprite\": \"era0\"", "\"sprite\": \"hand0\"", "'hand.sprite': expected the name of a sprite in sprites.json"},
      BadEdit{"data/currencies.json", "\"icon\": \"diamond\"", "\"icon\": \"gemstone\"", "'currencies[2].icon': expected the name of a sprite in sprites.json"},
      BadEdit{"data/stats.json", "\"icon\": \"shield\"", "\"icon\": \"buckler\"", "'stats[1].icon': expected the name of a sprite in sprites.json"},
      BadEdit{"data/sprites.json", "\"name\": \"era3\"", "\"name\": \"eraThree\"", "'handsSprite[3]': expected the name of a sprite in sprites.json", "data/years.json"},
  });
}

TEST(AssetFile, BrokenJsonNamesTheFieldItBreaksIn) {
  struct Case {
    std::string text;
    std::string message;
  };
  for (const Case& c : {
           Case{R"({"a": {"b": [1, 2, }]}})", "not valid JSON in field 'a.b[2]'"},
           Case{R"({"a": 1,)", "not valid JSON in field 'a'"},
           Case{"", "not valid JSON in field '(top level)'"},
           // The path of a deeply nested failure is cut short, or the message would be as long as the file.
           Case{std::string(100000, '['), "not valid JSON in field '[0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0]... "
                                           "(99984 levels deeper)'"},
       }) {
    try {
      AssetNode::Parse(c.text, "x.json");
      ADD_FAILURE() << "parsed: " << c.text.substr(0, 80);
    } catch (const AssetError& e) {
      EXPECT_NE(std::string(e.what()).find("x.json: " + c.message), std::string::npos) << e.what();
      EXPECT_LT(std::string(e.what()).size(), 500u);
    }
  }
}

TEST(AssetFile, AnAssetThatIsNotARegularFileIsRefusedByName) {
  testing_support::TestWorld tw;
  const fs::path dir = tw.tempDir() / "assets";
  fs::copy(testing_support::AssetsDir(), dir, fs::copy_options::recursive);
  fs::remove(dir / "data" / "years.json");
  fs::create_symlink("/dev/zero", dir / "data" / "years.json");
  const std::string error = LoadError(dir);
  EXPECT_NE(error.find("years.json: the asset file is a device"), std::string::npos) << error;
}

}  // namespace
