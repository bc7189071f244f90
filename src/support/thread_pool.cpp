#include "support/thread_pool.h"

#include <algorithm>

#include "os/thread_name.h"
#include "support/caught_failure.h"

namespace tavlora {

ThreadPool::ThreadPool(std::size_t workers, const char* name) : size_(workers), name_(name) {}

ThreadPool::~ThreadPool() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  for (auto& sleeper : sleepers_) sleeper->wake.notify_one();
  for (auto& worker : workers_) worker.join();
}

void ThreadPool::post(std::function<void()> work) {
  Sleeper* sleeper = nullptr;
  {
    std::lock_guard lock(mutex_);
    if (!enqueue(work)) return;
    if (!idle_.empty()) {
      sleeper = idle_.back();
      idle_.pop_back();
      sleeper->woken = true;
    }
  }
  // Sleepers live as long as the pool: this one may have gone on already.
  if (sleeper) sleeper->wake.notify_one();
}

void ThreadPool::defer(std::function<void()> work) {
  std::lock_guard lock(mutex_);
  enqueue(work);
}

bool ThreadPool::enqueue(std::function<void()>& work) {
  // Dropped work is destroyed once the lock is released: it may post again.
  if (dropping_) return false;
  queue_.push_back(std::move(work));
  if (workers_.empty()) start_workers();
  return true;
}

void ThreadPool::stop() {
  std::deque<std::function<void()>> dropped;
  {
    std::lock_guard lock(mutex_);
    stopping_ = dropping_ = true;
    dropped.swap(queue_);
  }
  for (auto& sleeper : sleepers_) sleeper->wake.notify_one();
  for (auto& worker : workers_) worker.join();
  workers_.clear();
}

void ThreadPool::start_workers() {
  sleepers_.reserve(size_);
  workers_.reserve(size_);
  for (std::size_t i = 0; i < size_; ++i) {
    Sleeper& sleeper = *sleepers_.emplace_back(std::make_unique<Sleeper>());
    workers_.emplace_back([this, &sleeper] {
      os::name_this_thread(name_);
      run(sleeper);
    });
  }
}

void ThreadPool::run(Sleeper& me) {
  for (;;) {
    std::function<void()> work;
    {
      std::unique_lock lock(mutex_);
      while (queue_.empty() && !stopping_) {
        me.woken = false;
        idle_.push_back(&me);
        me.wake.wait(lock, [&] { return me.woken || stopping_; });
        // Woken by the end, not by a post: no post may pick it any more.
        if (!me.woken) idle_.erase(std::find(idle_.begin(), idle_.end(), &me));
      }
      if (queue_.empty()) return;
      work = std::move(queue_.front());
      queue_.pop_front();
    }
    // Work that fails is told of and goes no further: the worker and the
    // rest of the queue carry on.
    try {
      work();
    } catch (...) {
      log_caught_failure("a worker's task");
    }
  }
}

}  // namespace tavlora
