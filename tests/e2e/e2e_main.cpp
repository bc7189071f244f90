#include <gtest/gtest.h>

#include <cstdio>

#include "harness/private_network.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  // Listing the cases (test discovery at build time) needs no network.
  if (!GTEST_FLAG_GET(list_tests)) {
    if (const auto error = tavlora::e2e::enter_private_network(); !error.empty()) {
      std::fprintf(stderr, "cannot make a private network for the e2e cases: %s\n",
                   error.c_str());
      return 1;
    }
  }
  return RUN_ALL_TESTS();
}
