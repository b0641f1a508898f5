// The renderer tests need an EGL display; where none can be made (no Mesa, no driver) the program
// reports it and exits 77, which ctest counts as skipped rather than failed.
#include "OffscreenGl.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

// Mesa's software driver leaves allocations behind when it unloads at eglTerminate, in a module the leak
// checker can no longer name (so no suppression can match it); address and UB checks stay on.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

int main(int argc, char** argv) {
  bool listing = false;
  for (int i = 1; i < argc; ++i)
    if (std::strncmp(argv[i], "--gtest_list_tests", 18) == 0) listing = true;
  std::string why;
  if (!listing && !render_testing::OffscreenGl::DisplayAvailable(why)) {
    std::fprintf(stderr, "skipping the GL renderer tests: %s\n", why.c_str());
    return 77;
  }
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
