// A thread's name as the system shows it.
#include <gtest/gtest.h>
#include <pthread.h>

#include <string>
#include <thread>

#include "os/thread_name.h"

namespace tavlora::os {
namespace {

std::string shown_name() {
  char name[64] = {};
  // The 64-byte buffer leaves room over the 16 bytes, terminator included, that a Linux thread
  // name can take.
  pthread_getname_np(pthread_self(), name, sizeof name);
  return name;
}

TEST(ThreadName, IsWhatTheSystemShowsUpToFifteenCharacters) {
  std::thread([] {
    name_this_thread("tavlora-network");
    EXPECT_EQ(shown_name(), "tavlora-network");
    // Sixteen characters are one more than the system keeps. The earlier name stays in place,
    // rather than the new one cut short.
    name_this_thread("sixteen-chars-xx");
    EXPECT_EQ(shown_name(), "tavlora-network");
  }).join();
}

}  // namespace
}  // namespace tavlora::os
