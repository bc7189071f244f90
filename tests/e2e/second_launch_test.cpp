// Starting the program while it runs: the second process ends with code 0
// without a window, and the running one brings its window forward.
#include <gtest/gtest.h>

#include "harness/app_case.h"
#include "harness/app_window.h"

namespace tavlora::e2e {
namespace {

using namespace std::chrono_literals;

TEST(SecondLaunch, EndsWithCodeZeroAndTheFirstTakesTheFocus) {
  AppCase app;
  app.launch();
  app.report("local");
  const auto x = app.x_tools();
  const auto window = wait_for_one_window(x, app.app_pid());
  focus(x, "");
  auto before = x.focused_window();
  ASSERT_TRUE(before) << before.error();
  ASSERT_NE(*before, window);

  auto second = ChildProcess::spawn({{TAVLORA_E2E_APP, "--open", "student/7"},
                                     x.env,
                                     app.home().path("second.out"),
                                     app.home().path("second.err")});
  ASSERT_TRUE(second) << second.error();
  const auto ended = second->wait_for_exit(30s);
  ASSERT_TRUE(ended) << "the second process still runs";
  EXPECT_EQ(ended->code, 0) << read_file(app.home().path("second.err"));

  EXPECT_EQ(wait_for_one_window(x, app.app_pid()), window);
  auto after = x.focused_window();
  ASSERT_TRUE(after) << after.error();
  EXPECT_EQ(*after, window);
  EXPECT_FALSE(app.wait_for_exit(0ms)) << "the first instance ended";
}

}  // namespace
}  // namespace tavlora::e2e
