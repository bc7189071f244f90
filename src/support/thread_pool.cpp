#include "support/thread_pool.h"

#include "support/thread_name.h"

namespace tavlora {

ThreadPool::ThreadPool(std::size_t workers, const char* name) : size_(workers), name_(name) {}

ThreadPool::~ThreadPool() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  ready_.notify_all();
  for (auto& worker : workers_) worker.join();
}

void ThreadPool::post(std::function<void()> work) {
  std::unique_lock lock(mutex_);
  // Dropped work is destroyed once the lock is released: it may post again.
  if (dropping_) return lock.unlock();
  queue_.push_back(std::move(work));
  if (workers_.empty()) start_workers();
  lock.unlock();
  ready_.notify_one();
}

void ThreadPool::stop() {
  std::deque<std::function<void()>> dropped;
  {
    std::lock_guard lock(mutex_);
    stopping_ = dropping_ = true;
    dropped.swap(queue_);
  }
  ready_.notify_all();
  for (auto& worker : workers_) worker.join();
  workers_.clear();
}

void ThreadPool::start_workers() {
  workers_.reserve(size_);
  for (std::size_t i = 0; i < size_; ++i) {
    workers_.emplace_back([this] {
      name_this_thread(name_);
      run();
    });
  }
}

void ThreadPool::run() {
  for (;;) {
    std::function<void()> work;
    {
      std::unique_lock lock(mutex_);
      ready_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
      if (queue_.empty()) return;
      work = std::move(queue_.front());
      queue_.pop_front();
    }
    work();
  }
}

}  // namespace tavlora
