// One data file's loader (FUZZ_LOADER, e.g. ArmsConfig) fed with fuzzed file text.
#include "AssetFuzz.h"

#include FUZZ_LOADER_HEADER

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzAssetText<FUZZ_LOADER>(data, size, "data.json", [](const AssetNode& root) { return FUZZ_LOADER::Read(root); });
  return 0;
}
