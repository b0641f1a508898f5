/*
 * Writes files, links and a pipe into a test world's temporary folder and reads them through
 * ReadFileText with a byte limit, checking which come back whole and which give an error and no
 * text.
 */
#include "engine/core/FileText.h"

#include "support/TestWorld.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

TEST(FileText, ReadsARegularFileWholeThroughASymlink) {
  testing_support::TestWorld tw;
  const fs::path file = tw.tempDir() / "script.txt";
  // The explicit length keeps the zero byte: 12 characters up to the newline, the zero, 6 letters
  // and 0xff make 20.
  const std::string text("0.5 tap 1 2\n\0binary\xff", 20);
  std::ofstream(file, std::ios::binary) << text;
  fs::create_symlink(file, tw.tempDir() / "link.txt");
  for (const fs::path& p : {file, tw.tempDir() / "link.txt"}) {
    // The limit equals the file's size, so a file exactly at the limit must still be accepted.
    const engine::FileText read = engine::ReadFileText(p, 20);
    EXPECT_EQ(read.error, "") << p;
    EXPECT_EQ(read.text, text) << p;
  }
}

TEST(FileText, RefusesWhatIsNotASmallRegularFile) {
  testing_support::TestWorld tw;
  const fs::path dir = tw.tempDir();
  fs::create_directory(dir / "folder");
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
  fs::create_symlink(dir / "gone", dir / "dangling");
  // One byte past the limit of 100 used below.
  std::ofstream(dir / "big.txt") << std::string(101, 'x');
  struct Case {
    fs::path path;
    const char* error;
  };
  for (const Case& c : {
           Case{dir / "folder", "is a folder"},
           Case{dir / "fifo", "is a pipe"},       // no writer: a blocking read would never return
           Case{"/dev/zero", "is a device"},      // endless: an unbounded read ran out of memory
           Case{dir / "missing", "cannot be read"},
           Case{dir / "dangling", "cannot be read"},
           Case{dir / "big.txt", "is larger than 100 bytes"},
       }) {
    const engine::FileText read = engine::ReadFileText(c.path, 100);
    // Only a part of the message is compared, so it may hold more words.
    EXPECT_NE(read.error.find(c.error), std::string::npos) << c.path << ": " << read.error;
    EXPECT_TRUE(read.text.empty()) << c.path;
  }
}

}  // namespace
