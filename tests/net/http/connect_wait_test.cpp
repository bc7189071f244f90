// Run with the clock sped up a thousandfold (libfaketime): a connection
// whose TLS handshake never answers is still waiting long past the five
// minutes libcurl allows a connect by default.
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <thread>

#include "http_test_support.h"

namespace tavlora::net {
namespace {

using namespace testing;
using namespace std::chrono_literals;

// The real monotonic clock, from the system call itself, which libfaketime
// does not see.
std::chrono::nanoseconds real_now() {
  timespec ts{};
  ::syscall(SYS_clock_gettime, CLOCK_MONOTONIC, &ts);
  return std::chrono::seconds(ts.tv_sec) + std::chrono::nanoseconds(ts.tv_nsec);
}

TEST(ConnectWait, AHandshakeThatNeverAnswersIsStillPendingAfterTenMinutes) {
  LoopbackServer server;
  server.keep_silent_on_other_protocols();
  // Polled, not waited for: timed waits on futures mix the sped-up clock
  // with the kernel's.
  std::atomic<bool> ended{false};
  std::optional<Outcome> outcome;
  const std::string url = "https://127.0.0.1:" + std::to_string(server.port()) + "/";
  auto client = std::move(*HttpClient::create(nullptr));
  client->send(HttpRequest("GET", url_of(url)), [&](Outcome o) {
    outcome.emplace(std::move(o));
    ended = true;
  });

  const auto start = std::chrono::steady_clock::now();
  const auto real_start = real_now();
  while (!ended && std::chrono::steady_clock::now() - start < 10min) {
    ASSERT_LT(real_now() - real_start, 30s) << "the clock is not sped up: run under faketime";
    std::this_thread::sleep_for(1s);
  }
  if (ended) {
    auto waited = std::chrono::duration_cast<std::chrono::seconds>(
        std::chrono::steady_clock::now() - start);
    FAIL() << "ended after " << waited.count() << " s: " << error_text(*outcome);
  }
  client.reset();  // still in flight: it ends now
  ASSERT_TRUE(ended);
  EXPECT_EQ(error_text(*outcome), "error sending request for url (" + url + ")");
}

}  // namespace
}  // namespace tavlora::net
