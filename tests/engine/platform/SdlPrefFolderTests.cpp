// The folder the save file goes to when none is given: SDL's folder for the app, which on Linux is where the
// save file has always been kept.
#include "engine/platform/SdlPrefFolder.h"

#include "engine/store/SaveFileRows.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace {

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) setenv(name, value, 1);
    else unsetenv(name);
  }
  ~ScopedEnv() {
    if (old_) setenv(name_, old_->c_str(), 1);
    else unsetenv(name_);
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST(SdlPrefFolder, TheAppsFolderUnderTheDataHomeIsMadeAndNamed) {
  fistline_test::TempDir dir;
  const std::string data = (dir / "data").string(), homeDir = (dir / "home").string();
  struct Case {
    const char* xdg;  // null: unset
    std::string expected;
  };
  const Case cases[] = {
      {data.c_str(), data + "/fistline/"},
      {nullptr, homeDir + "/.local/share/fistline/"},
  };
  const ScopedEnv home("HOME", homeDir.c_str());
  for (const Case& c : cases) {
    const ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
    const std::string folder = engine::SdlPrefFolder("fistline");
    EXPECT_EQ(folder, c.expected) << (c.xdg ? c.xdg : "XDG_DATA_HOME unset");
    EXPECT_TRUE(std::filesystem::is_directory(folder)) << folder;
  }
}

TEST(SdlPrefFolder, AnEmptyDataHomeIsNoFolderAtTheRoot) {
  const ScopedEnv xdg("XDG_DATA_HOME", "");
  EXPECT_EQ(engine::SdlPrefFolder("fistline"), "") << "the caller's default takes over";
}

}  // namespace
