// Stopping the worker pool at shutdown: the work in hand finishes, the rest
// is dropped unrun, and the workers are joined.
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <memory>

#include "support/thread_pool.h"

namespace tavlora {
namespace {

TEST(ThreadPool, StopFinishesTheWorkInHandAndDropsTheRest) {
  ThreadPool pool(2);
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  std::atomic<int> started{0};
  std::atomic<int> finished{0};
  std::atomic<int> queued_ran{0};
  for (int i = 0; i < 2; ++i) {
    pool.post([&, released] {
      ++started;
      released.wait();
      ++finished;
    });
  }
  while (started < 2) std::this_thread::yield();
  // Dropped work is destroyed, not run: what it holds is let go.
  auto held = std::make_shared<int>(0);
  for (int i = 0; i < 3; ++i) pool.post([&, held] { ++queued_ran; });
  EXPECT_EQ(held.use_count(), 4);

  auto stopped = std::async(std::launch::async, [&] { pool.stop(); });
  EXPECT_EQ(stopped.wait_for(std::chrono::milliseconds(100)), std::future_status::timeout)
      << "stop did not wait for the work in hand";
  release.set_value();
  stopped.get();
  EXPECT_EQ(finished, 2);
  EXPECT_EQ(queued_ran, 0);
  EXPECT_EQ(held.use_count(), 1);

  pool.post([&, held] { ++queued_ran; });
  EXPECT_EQ(queued_ran, 0);
  EXPECT_EQ(held.use_count(), 1);
}

}  // namespace
}  // namespace tavlora
