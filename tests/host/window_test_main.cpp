// The window tests' main: before any test runs, the process gets a desktop
// of its own, as an e2e case does (a private home with its XDG folders, an
// X server on a display Xvfb picks itself, a session bus), so that runs
// side by side never meet.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "harness/desktop_session.h"

int main(int argc, char** argv) {
  using namespace tavlora::e2e;
  testing::InitGoogleTest(&argc, argv);
  PrivateHome home;
  auto display = VirtualDisplay::start(home);
  if (!display) {
    std::fprintf(stderr, "no X server: %s\n", display.error().c_str());
    return 1;
  }
  auto bus = SessionBus::start(home);
  if (!bus) {
    std::fprintf(stderr, "no session bus: %s\n", bus.error().c_str());
    return 1;
  }
  // Set while this process has no other thread yet.
  for (const auto& entry : session_environment(home, *display, *bus)) {
    const auto equals = entry.find('=');
    setenv(entry.substr(0, equals).c_str(), entry.c_str() + equals + 1, 1);
  }
  return RUN_ALL_TESTS();
}
