// Thousands of api_request calls in one turn, with the program started under
// the common desktop limit of 1,024 open files: every call is answered,
// whether the program may raise its limit or not.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cerrno>
#include <cstring>
#include <ostream>
#include <sstream>
#include <string>
#include <utility>

#include "harness/app_case.h"
#include "loopback_server.h"

namespace tavlora::e2e {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;

constexpr int kCalls = 3000;
constexpr rlim_t kDesktopLimit = 1024;

// The program inherits the limit in force when it is started: this process
// takes it on for the launch and then goes back to its own (a hard limit
// once lowered comes back only where this process may raise it).
void launch_with_file_limit(AppCase& app, rlimit limit) {
  rlimit own{};
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &own), 0);
  limit.rlim_max = std::min(limit.rlim_max, own.rlim_max);
  limit.rlim_cur = std::min(limit.rlim_cur, limit.rlim_max);
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &limit), 0) << std::strerror(errno);
  app.launch();
  if (setrlimit(RLIMIT_NOFILE, &own) != 0) {
    own.rlim_max = limit.rlim_max;
    own.rlim_cur = std::min(own.rlim_cur, own.rlim_max);
    setrlimit(RLIMIT_NOFILE, &own);
  }
}

struct Limit {
  const char* name;
  rlimit limit;
  friend void PrintTo(const Limit& limit, std::ostream* out) { *out << limit.name; }
};

// The soft and hard limits of open files of a running process.
std::pair<std::string, std::string> open_file_limits(int pid) {
  std::istringstream lines(read_file("/proc/" + std::to_string(pid) + "/limits"));
  for (std::string line; std::getline(lines, line);) {
    if (!line.starts_with("Max open files")) continue;
    std::istringstream fields(line.substr(std::strlen("Max open files")));
    std::string soft, hard;
    fields >> soft >> hard;
    return {soft, hard};
  }
  return {};
}

class OpenFileLimit : public ::testing::TestWithParam<Limit> {};

TEST_P(OpenFileLimit, ThousandsOfCallsInOneTurnAreAllAnswered) {
  loopback::LoopbackServer echo;
  echo.otherwise([](const loopback::RecordedRequest& request) {
    return loopback::RawResponse::text(200, json{{"target", request.target}}.dump(),
                                       "application/json");
  });
  json together = {{"op", "invoke_together"}, {"calls", json::array()}, {"waitMs", 60000}};
  for (int i = 0; i < kCalls; ++i) {
    together["calls"].push_back(
        {{"cmd", "api_request"},
         {"args", {{"req", {{"method", "GET"}, {"path", "call/" + std::to_string(i)}}}}}});
  }
  const json set_base = {{"op", "invoke"},
                         {"cmd", "set_api_base_url"},
                         {"args", {{"baseUrl", echo.url("/")}}}};
  AppCase app;
  app.server().set_plan({{"local", {{"steps", {set_base, together}}}}});
  launch_with_file_limit(app, GetParam().limit);

  const auto results = app.report("local", 90s)["results"];
  // As far as it may go: the hard limit it was started with.
  const auto [soft, hard] = open_file_limits(app.app_pid());
  EXPECT_FALSE(soft.empty());
  EXPECT_EQ(soft, hard);
  const auto& outcome = results["invoke_together"];
  ASSERT_TRUE(outcome.contains("resolved")) << outcome.dump().substr(0, 2000);
  ASSERT_EQ(outcome["resolved"].size(), std::size_t{kCalls});
  for (int i = 0; i < kCalls; ++i) {
    const auto& call = outcome["resolved"][i];
    ASSERT_TRUE(call.contains("resolved")) << "call " << i << ": " << call.dump();
    ASSERT_EQ(call["resolved"]["data"]["target"], "/call/" + std::to_string(i)) << call.dump();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Limits, OpenFileLimit,
    ::testing::Values(Limit{"SoftLimitOnly", {kDesktopLimit, RLIM_INFINITY}},
                      Limit{"HardLimitToo", {kDesktopLimit, kDesktopLimit}}),
    [](const ::testing::TestParamInfo<Limit>& limit) { return std::string(limit.param.name); });

}  // namespace
}  // namespace tavlora::e2e
