// Asset files read through SDL's file layer and through plain files give the same answers: the bytes of a
// file, and nothing for a missing file or a folder, so a loader reports both readers' failures alike.
#include "engine/platform/SdlFileReader.h"

#include "engine/store/SaveFileRows.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>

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
  // A FIFO with no writer would block a plain open for ever; both readers must refuse it at once.
  ASSERT_EQ(::mkfifo((dir / "fifo.json").c_str(), 0600), 0);

  struct Case {
    const char* file;
    std::optional<std::string> bytes;
  };
  const Case cases[] = {
      {"data.json", binary}, {"empty.json", std::string()}, {"big.json", big},
      {"missing.json", std::nullopt}, {"folder.json", std::nullopt}, {"fifo.json", std::nullopt},
  };
  const PlainFileReader plain;
  const SdlFileReader sdl;
  for (const FileReader* reader : {static_cast<const FileReader*>(&plain), static_cast<const FileReader*>(&sdl)}) {
    const char* name = reader == &plain ? "plain" : "SDL";
    for (const Case& c : cases) {
      const std::string path = (dir / c.file).string();
      const FileText read = reader->Read(path, 1 << 20);
      EXPECT_EQ(read.error.empty(), c.bytes.has_value()) << name << " reader, " << c.file << ": " << read.error;
      EXPECT_EQ(read.text, c.bytes.value_or("")) << name << " reader, " << c.file;
      EXPECT_NE(reader->Read((dir / "big.json").string(), big.size() - 1).error.find("larger than"), std::string::npos)
          << name << " reader";
      EXPECT_EQ(reader->Exists(path), c.bytes.has_value()) << name << " reader, " << c.file;
    }
  }
}

}  // namespace
