// Start-up ends in the setup hook when the data folder cannot be made.
#include <gtest/gtest.h>

#include <fstream>

#include "harness/app_case.h"

namespace tavlora::e2e {
namespace {

using namespace std::chrono_literals;

TEST(StartupFailure, UnwritableDataFolderEndsWith101AndTheSetupText) {
  AppCase app;
  // A file where the data home should be: no folder can be made beneath it,
  // even for root, whom permission bits would not stop.
  const auto blocked = app.home().path("data-is-a-file");
  std::ofstream(blocked) << "not a folder";
  app.launch({"XDG_DATA_HOME=" + blocked});

  const auto outcome = app.wait_for_exit(kPageTimeout);
  ASSERT_TRUE(outcome) << "the app kept running";
  EXPECT_EQ(outcome->status.code, 101);
  EXPECT_NE(outcome->standard_error.find(
                "Failed to setup app: error encountered during setup hook: "),
            std::string::npos)
      << outcome->standard_error;
  EXPECT_EQ(std::ifstream(blocked).rdbuf()->sgetc(), 'n') << "the file was touched";
}

}  // namespace
}  // namespace tavlora::e2e
