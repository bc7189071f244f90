// A fixed pool of worker threads: the host's asynchronous runtime.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "support/executor.h"

namespace tavlora {

// The workers start with the first work posted: a program pays for them
// when it has work, not while it starts.
class ThreadPool final : public Executor {
 public:
  // `name` names the worker threads (see name_this_thread).
  explicit ThreadPool(std::size_t workers, const char* name = "tavlora-worker");
  // Runs what is queued, then joins the workers (unless stopped before).
  ~ThreadPool() override;
  ThreadPool(const ThreadPool&) = delete;
  ThreadPool& operator=(const ThreadPool&) = delete;

  // Once stopped, work is dropped unrun.
  void post(std::function<void()> work) override;
  // Joins the workers once each has finished the work in hand; what is
  // still queued is dropped, on the calling thread, and so is whatever is
  // posted later. For shutting down when no one waits for the answers.
  void stop();

 private:
  void start_workers();  // with the lock held
  void run();

  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<std::function<void()>> queue_;
  bool stopping_ = false;
  bool dropping_ = false;
  const std::size_t size_;
  const char* const name_;
  std::vector<std::thread> workers_;
};

}  // namespace tavlora
