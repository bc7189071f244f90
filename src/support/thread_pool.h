// A fixed pool of worker threads: the host's asynchronous runtime.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "support/executor.h"

namespace tavlora {

// The workers start with the first work posted: a program pays for them
// when it has work, not while it starts.
class ThreadPool final : public Executor {
 public:
  // `name` names the worker threads (see os::name_this_thread).
  explicit ThreadPool(std::size_t workers, const char* name = "tavlora-worker");
  // Runs what is queued, then joins the workers (unless stopped before).
  ~ThreadPool() override;
  ThreadPool(const ThreadPool&) = delete;
  ThreadPool& operator=(const ThreadPool&) = delete;

  // Once stopped, work is dropped unrun. Work that throws is logged to
  // standard error and the pool goes on.
  void post(std::function<void()> work) override;
  // Queued without a wake-up: a worker takes it when it next looks for work,
  // with the next posted work at the latest, or when the pool ends.
  void defer(std::function<void()> work) override;
  // Joins the workers once each has finished the work in hand; what is
  // still queued is dropped, on the calling thread, and so is whatever is
  // posted later. For shutting down when no one waits for the answers.
  void stop();

 private:
  // One per worker, for the pool's life: a worker waits on its own, so a post
  // wakes the one that went idle last, whose CPU is likeliest still awake.
  struct Sleeper {
    std::condition_variable wake;
    bool woken = false;
  };

  // With the lock held; false when the work is dropped.
  bool enqueue(std::function<void()>& work);
  void start_workers();  // with the lock held
  void run(Sleeper& me);

  std::mutex mutex_;
  std::deque<std::function<void()>> queue_;
  std::vector<Sleeper*> idle_;  // the one that went idle last, last
  bool stopping_ = false;
  bool dropping_ = false;
  const std::size_t size_;
  const char* const name_;
  std::vector<std::unique_ptr<Sleeper>> sleepers_;
  std::vector<std::thread> workers_;
};

}  // namespace tavlora
