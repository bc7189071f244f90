// The worker pool: every posted work runs, however posts and idle workers
// interleave; deferred work runs with later work or at the end; stopping at
// shutdown finishes the work in hand, drops the rest and joins the workers;
// work that throws is logged and the pool goes on.
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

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

// A lost wake-up would leave work queued while every worker sleeps.
TEST(ThreadPool, EveryPostedWorkRuns) {
  ThreadPool pool(3);
  constexpr int posters = 4, posts = 5000;
  std::atomic<int> ran{0};
  std::promise<void> all_ran;
  auto count = [&] {
    if (++ran == 2 * posters * posts) all_ran.set_value();
  };
  std::vector<std::thread> threads;
  for (int t = 0; t < posters; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < posts; ++i) {
        // Work that posts more, as a call's steps do; now and then a pause
        // lets the workers fall idle.
        pool.post([&] {
          count();
          pool.post(count);
        });
        if (i % 64 == t) std::this_thread::sleep_for(std::chrono::microseconds(50));
      }
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(all_ran.get_future().wait_for(std::chrono::seconds(30)), std::future_status::ready)
      << ran << " of " << 2 * posters * posts << " ran";
}

TEST(ThreadPool, DeferredWorkRunsWithLaterWorkOrAtTheEnd) {
  std::vector<int> order;
  std::mutex mutex;
  auto note = [&](int step) {
    std::lock_guard lock(mutex);
    order.push_back(step);
  };
  {
    ThreadPool pool(1);
    std::promise<void> idle;
    pool.post([&] { idle.set_value(); });
    idle.get_future().wait();
    pool.defer([&] { note(1); });
    std::promise<void> second;
    pool.post([&] {
      note(2);
      second.set_value();
    });
    second.get_future().wait();
    pool.defer([&] { note(3); });
  }
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

// Work that throws ends neither its worker nor the program: it is logged,
// and the work after it runs on the same worker.
TEST(ThreadPool, WorkThatThrowsIsLoggedAndTheWorkerGoesOn) {
  ThreadPool pool(1);
  std::promise<void> after;
  ::testing::internal::CaptureStderr();
  pool.post([] { throw std::runtime_error("the disk is gone"); });
  pool.post([] { throw 7; });
  pool.post([&] { after.set_value(); });
  EXPECT_EQ(after.get_future().wait_for(std::chrono::seconds(30)), std::future_status::ready);
  pool.stop();
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "tavlora: a worker's task failed: the disk is gone\n"
            "tavlora: a worker's task failed: an exception of an unknown kind\n");
}

}  // namespace
}  // namespace tavlora
