// The whole program, run in this process: when its window closes while
// requests are still in flight, run_app returns (the process is not ended
// under it) with the exit code 0, and no thread it started is left to run
// into static destruction. Needs a display (Xvfb) and a session bus.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "frontend_assets.h"
#include "harness/private_network.h"
#include "lib/run_app.h"

namespace tavlora {
namespace {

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

// The page's server, 127.0.0.1:8000, in a network of this process's own:
// connections are taken in by the system but never accepted, so requests
// stay in flight.
int listen_without_answering() {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(8000);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(fd, 16) != 0)
    return -1;
  return fd;
}

TEST(Shutdown, RunAppReturnsWithEveryThreadItStartedJoined) {
  ASSERT_EQ(e2e::enter_private_network(), "");
  const int server = listen_without_answering();
  ASSERT_GE(server, 0);
  std::atexit(fail_if_ended_early);

  const int code = run_app(embedded::frontend_assets());
  run_app_returned = true;
  EXPECT_EQ(code, 0);
  EXPECT_EQ(threads_of_our_own(), 0);
  ::close(server);
}

}  // namespace
}  // namespace tavlora
