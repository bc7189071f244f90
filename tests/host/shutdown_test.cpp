// The whole program, run in this process: when its window closes while
// requests are still in flight, run_app returns (the process is not ended
// under it) with the exit code 0, and no thread it started is left to run
// into static destruction. Needs a display and a session bus (see
// window_test_main.cpp).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "frontend_assets.h"
#include "lib/run_app.h"
#include "loopback_server.h"

namespace tavlora {
namespace {

using loopback::RawResponse;
using loopback::RecordedRequest;

bool run_app_returned = false;

// Ending the process inside run_app would otherwise pass for success.
void fail_if_ended_early() {
  if (run_app_returned) return;
  std::fputs("the process ended inside run_app\n", stderr);
  std::_Exit(1);
}

// The threads of this process whose names begin with "tavlora-".
int threads_of_our_own() {
  int count = 0;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    std::string name;
    std::getline(std::ifstream(task.path() / "comm"), name);
    if (name.starts_with("tavlora-")) ++count;
  }
  return count;
}

TEST(Shutdown, RunAppReturnsWithEveryThreadItStartedJoined) {
  // The page's requests to never/ get a head and then no body, so they stay
  // in flight; held/ tells the page how many there are, and it closes the
  // window once both are.
  loopback::LoopbackServer server;
  const auto held = [&server] {
    return server.requests_to("/never/1/").size() + server.requests_to("/never/2/").size();
  };
  const auto stall = [](const RecordedRequest&) {
    auto response = RawResponse::text(200, "never sent", "application/json");
    response.stall_body = true;
    return response;
  };
  server.on("/never/1/", stall);
  server.on("/never/2/", stall);
  server.on("/held/", [&held](const RecordedRequest&) {
    return RawResponse::text(200, std::to_string(held()), "application/json");
  });
  std::atexit(fail_if_ended_early);

  const int code = run_app(embedded::frontend_assets(), "server=" + server.url(""));
  run_app_returned = true;
  EXPECT_EQ(code, 0);
  EXPECT_EQ(threads_of_our_own(), 0);
  EXPECT_EQ(held(), 2u) << "the window closed before both requests were in flight";
}

}  // namespace
}  // namespace tavlora
