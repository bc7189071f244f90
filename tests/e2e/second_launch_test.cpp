// Starting the program while it runs: the second process ends with code 0
// without a window, and the running one brings its window forward, whatever
// the second command line holds (the program has no options of its own).
#include <gtest/gtest.h>

#include <thread>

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

  const std::vector<std::string> command_lines[] = {
      {"--open", "student/7"},
      // What GLib would take as its own options, had it parsed them.
      {"--gapplication-service"},
      {"--help"},
      {"--help-all", "-h"},
      {"--gapplication-app-id=org.example.other"},
      {"--", "x"},
  };
  for (const auto& arguments : command_lines) {
    SCOPED_TRACE(testing::PrintToString(arguments));
    focus(x, "");
    auto before = x.focused_window();
    ASSERT_TRUE(before) << before.error();
    ASSERT_NE(*before, window);

    std::vector<std::string> argv = {TAVLORA_E2E_APP};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    auto second = ChildProcess::spawn(
        {argv, x.env, app.home().path("second.out"), app.home().path("second.err")});
    ASSERT_TRUE(second) << second.error();
    const auto ended = second->wait_for_exit(30s);
    if (!ended) second->stop();
    ASSERT_TRUE(ended) << "the second process still runs";
    EXPECT_EQ(ended->code, 0) << read_file(app.home().path("second.err"));
    EXPECT_EQ(read_file(app.home().path("second.out")), "");

    EXPECT_EQ(wait_for_one_window(x, app.app_pid()), window);
    // The running one acts on the second's message in its own time.
    auto after = x.focused_window();
    for (auto deadline = std::chrono::steady_clock::now() + 20s;
         after && *after != window && std::chrono::steady_clock::now() < deadline;
         after = x.focused_window())
      std::this_thread::sleep_for(100ms);
    ASSERT_TRUE(after) << after.error();
    EXPECT_EQ(*after, window);
  }
  EXPECT_FALSE(app.wait_for_exit(0ms)) << "the first instance ended";
}

}  // namespace
}  // namespace tavlora::e2e
