#pragma once
// Bad-file tables for the loaders of assets/data: each case is the shipped file with one field changed,
// removed or added, and the loader must refuse it with a message naming the file, the field and what it
// expected.
#include "game/scenes/AssetFile.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace testing_support {

struct FileEdit {
  std::string pointer;                  // where, as a JSON pointer ("/handColors/3")
  std::optional<nlohmann::json> value;  // the new value; none removes the field
  std::string field;                    // the field the message must name
  std::string expected;                 // part of what the message says was expected
};

inline std::filesystem::path ShippedDataFile(const std::string& name) {
  const char* env = std::getenv("FISTLINE_ASSETS");
  const std::filesystem::path assets = env && *env ? std::filesystem::path(env) : std::filesystem::path("assets");
  return assets / "data" / name;
}

// Loads the shipped `name` through `load` unchanged (it must load), then once for each edit (each must be
// refused with an AssetError naming the file and the edit's field).
template <class Load>
void ExpectEachEditRefused(const std::string& name, const std::vector<FileEdit>& edits, Load load) {
  std::ifstream in(ShippedDataFile(name));
  const nlohmann::json shipped = nlohmann::json::parse(in);
  // One folder per test: ctest runs the cases of a file side by side.
  const std::filesystem::path dir = std::filesystem::path(testing::TempDir()) /
                                    ("fistline-edits-" + std::to_string(::getpid()) + "-" +
                                     testing::UnitTest::GetInstance()->current_test_info()->name());
  std::filesystem::create_directories(dir);
  const std::filesystem::path file = dir / name;
  auto write = [&](const nlohmann::json& json) { std::ofstream(file, std::ios::trunc) << json.dump(2); };

  write(shipped);
  EXPECT_NO_THROW(load(file)) << "the shipped " << name << " loads";
  for (const FileEdit& e : edits) {
    SCOPED_TRACE(e.pointer + (e.value ? " = " + e.value->dump() : " removed"));
    nlohmann::json edited = shipped;
    const nlohmann::json::json_pointer at(e.pointer);
    if (e.value) {
      edited[at] = *e.value;
    } else {
      edited[at.parent_pointer()].erase(at.back());
    }
    write(edited);
    try {
      load(file);
      ADD_FAILURE() << "loaded";
    } catch (const AssetError& error) {
      const std::string message = error.what();
      EXPECT_NE(message.find(file.string()), std::string::npos) << message;
      EXPECT_NE(message.find("field '" + e.field + "'"), std::string::npos) << message;
      EXPECT_NE(message.find(e.expected), std::string::npos) << message;
    }
  }
  std::filesystem::remove_all(dir);
}

}  // namespace testing_support
