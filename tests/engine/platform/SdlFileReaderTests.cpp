// Asset files read through SDL's file layer and through plain files give the same answers: the bytes of a
// file, and nothing for a missing file or a folder, so a loader reports both readers' failures alike.
#include "engine/platform/SdlFileReader.h"

#include "engine/store/SaveFileRows.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace engine;

namespace {

TEST(AssetFileReaders, BothReadersGiveTheSameBytesAndTheSameFailures) {
  fistline_test::TempDir dir;
  const std::string binary("{\"a\":\0\xff\r\n}", 10);
  std::ofstream(dir / "data.json", std::ios::binary) << binary;
  std::ofstream(dir / "empty.json", std::ios::binary).flush();
  const std::string big(100000, 'x');  // more than one piece of the SDL reader's loop
  std::ofstream(dir / "big.json", std::ios::binary) << big;
  std::filesystem::create_directory(dir / "folder.json");

  struct Case {
    const char* file;
    std::optional<std::string> bytes;
  };
  const Case cases[] = {
      {"data.json", binary}, {"empty.json", std::string()}, {"big.json", big},
      {"missing.json", std::nullopt}, {"folder.json", std::nullopt},
  };
  const PlainFileReader plain;
  const SdlFileReader sdl;
  for (const FileReader* reader : {static_cast<const FileReader*>(&plain), static_cast<const FileReader*>(&sdl)}) {
    const char* name = reader == &plain ? "plain" : "SDL";
    for (const Case& c : cases) {
      const std::string path = (dir / c.file).string();
      EXPECT_EQ(reader->Read(path), c.bytes) << name << " reader, " << c.file;
      EXPECT_EQ(reader->Exists(path), c.bytes.has_value()) << name << " reader, " << c.file;
    }
  }
}

}  // namespace
