// Quitting while api_request answers keep arriving: whether the page closes
// the window or the user picks Quit, the program stops its traffic in order
// and exits with 0. The race is narrow, so each way is tried over several
// launches.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "harness/app_case.h"
#include "harness/app_window.h"
#include "loopback_server.h"

namespace tavlora::e2e {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;

constexpr int kRounds = 6;
constexpr int kInFlight = 400;  // the program's connection cap and more
// Answers the page has before it quits: the traffic is in full flow.
constexpr int kAnswersBeforeQuit = 400;

struct Way {
  const char* name;
  bool page_closes_window;  // else Quit from the menu, by keyboard
};

json plan(const loopback::LoopbackServer& echo, bool page_closes_window) {
  json flowing = {{"op", "keep_calls_flowing"},
                  {"inFlight", kInFlight},
                  {"call",
                   {{"cmd", "api_request"},
                    {"args", {{"req", {{"method", "GET"}, {"path", "echo"}}}}}}}};
  if (page_closes_window) flowing["closeAfter"] = kAnswersBeforeQuit;
  const json set_base = {{"op", "invoke"},
                         {"cmd", "set_api_base_url"},
                         {"args", {{"baseUrl", echo.url("/")}}}};
  return {{"local", {{"steps", {set_base, flowing}}}}};
}

// Echoes each request's target after 0 to 49 ms, so that answers are still
// arriving when the program quits rather than in bursts.
loopback::Handler spread_echo() {
  auto count = std::make_shared<std::atomic<int>>(0);
  return [count](const loopback::RecordedRequest& request) {
    std::this_thread::sleep_for(std::chrono::milliseconds(count->fetch_add(1) % 50));
    return loopback::RawResponse::text(200, json{{"target", request.target}}.dump(),
                                       "application/json");
  };
}

bool wait_for_requests(const loopback::LoopbackServer& echo, std::size_t count) {
  for (const auto deadline = std::chrono::steady_clock::now() + kPageTimeout;
       std::chrono::steady_clock::now() < deadline; std::this_thread::sleep_for(20ms)) {
    if (echo.request_count() >= count) return true;
  }
  return false;
}

TEST(QuitUnderTraffic, ExitsWithZeroWhileAnswersArrive) {
  for (const Way way : {Way{"the page closes the window", true}, Way{"menu Quit", false}}) {
    AppCase app;
    for (int round = 1; round <= kRounds; ++round) {
      SCOPED_TRACE(std::string(way.name) + ", round " + std::to_string(round));
      loopback::LoopbackServer echo;
      echo.otherwise(spread_echo());
      app.server().set_plan(plan(echo, way.page_closes_window));
      app.launch();
      if (!way.page_closes_window) {
        const auto x = app.x_tools();
        wait_for_one_window(x, app.app_pid());
        ASSERT_TRUE(wait_for_requests(echo, kAnswersBeforeQuit)) << echo.request_count();
        type_keys(x, {"F10", "Down", "End", "Return"});  // File, its last item: Quit
      }
      const auto ended = app.wait_for_exit(kPageTimeout);
      ASSERT_TRUE(ended) << "still running after " << echo.request_count() << " requests";
      EXPECT_EQ(ended->status.signal, 0) << ended->standard_error;
      EXPECT_EQ(ended->status.code, 0) << ended->standard_error;
      EXPECT_GE(echo.request_count(), std::size_t{kAnswersBeforeQuit});
    }
  }
}

}  // namespace
}  // namespace tavlora::e2e
