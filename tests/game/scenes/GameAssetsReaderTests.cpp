// The game's assets are read through the engine's file reader (on Android, from inside the package), never
// straight from the disk: a reader that serves the shipped assets under a made-up root loads the whole game,
// and a file it lacks or spoils stops the load with the message a file on disk would give.
#include "engine/core/AssetFiles.h"
#include "game/scenes/AssetFile.h"
#include "game/scenes/GameAssets.h"
#include "game/flow/LevelFlowFixture.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

// Paths under "package/" are the shipped assets; a few can be taken away or replaced.
class PackageReader final : public engine::FileReader {
 public:
  std::map<std::string, std::optional<std::string>> replaced;  // nullopt: missing

  engine::FileText Read(const std::string& path, std::size_t maxBytes) const override {
    if (auto it = replaced.find(path); it != replaced.end())
      return it->second ? engine::FileText{*it->second, ""} : engine::FileText{"", "cannot be read (not in the package)"};
    if (path.rfind("package/", 0) != 0) return {"", "cannot be read (not in the package)"};
    return plain_.Read((testing_support::AssetsDir() / path.substr(8)).string(), maxBytes);
  }
  bool Exists(const std::string& path) const override { return Read(path, 1 << 20).error.empty(); }

 private:
  engine::PlainFileReader plain_;
};

class GameAssetsReader : public testing::Test {
 protected:
  void SetUp() override {
    auto owned = std::make_unique<PackageReader>();
    reader = owned.get();
    engine::InstallAssetFiles(std::move(owned));
  }
  void TearDown() override { engine::InstallAssetFiles(nullptr); }

  std::string LoadError() {
    try {
      GameAssets::Load("package", SpriteCatalog::LoadFrom("package"));
    } catch (const AssetError& e) {
      return e.what();
    }
    return "";
  }

  PackageReader* reader = nullptr;
};

TEST_F(GameAssetsReader, TheWholeGameLoadsFromTheReader) {
  const auto assets = GameAssets::Load("package", SpriteCatalog::LoadFrom("package"));
  ASSERT_TRUE(assets);
  EXPECT_EQ(static_cast<int>(assets->levels.size()), assets->levelScreen.levelCountOfGame);
  EXPECT_FALSE(assets->levels.empty());
}

TEST_F(GameAssetsReader, AMissingOrSpoiledFileIsNamedAsOnDisk) {
  struct Case {
    const char* file;
    std::optional<std::string> bytes;
    const char* message;
  };
  const Case cases[] = {
      {"package/data/steering.json", std::nullopt, "package/data/steering.json: the asset file cannot be read"},
      {"package/data/arms.json", std::string("{\"oops\""), "package/data/arms.json: not valid JSON"},
      // A level the reader does not have ends the count early, which the tunable contradicts.
      {"package/levels/level2.json", std::nullopt, "field 'levelCountOfGame': expected 1"},
  };
  for (const Case& c : cases) {
    reader->replaced = {{c.file, c.bytes}};
    EXPECT_NE(LoadError().find(c.message), std::string::npos) << c.file << ": " << LoadError();
  }
}

}  // namespace
