#pragma once
// The fixture the store's tests share: a fresh folder per test with the save file's place in it.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/store/SaveFileRows.h"

namespace fistline_test {

class KeyValueStoreTest : public ::testing::Test {
 protected:
  std::filesystem::path SavePath() const { return dir / "save.db"; }
  TempDir dir;
};

}  // namespace fistline_test
