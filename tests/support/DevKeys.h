#pragma once
// Tests that press the development keys (C completes the level, F fails it) need a build that has them; the
// release build leaves them out, and those tests then say so and skip.
#include <gtest/gtest.h>

#ifdef FISTLINE_DEV_KEYS
#define SKIP_WITHOUT_DEV_KEYS() static_cast<void>(0)
#else
#define SKIP_WITHOUT_DEV_KEYS() GTEST_SKIP() << "needs the development keys (this build has FISTLINE_DEV_KEYS off)"
#endif
