// The app's main thread, which owns the backend; other threads hand it
// work. Shared by what may outlive the app (a resolver on a worker, a
// window handle): once the backend is gone, work handed over is dropped.
#pragma once

#include <functional>
#include <mutex>
#include <thread>

namespace tavlora::host {

class Backend;

class MainThread {
 public:
  // The calling thread is the main thread.
  explicit MainThread(Backend& backend);
  MainThread(const MainThread&) = delete;
  MainThread& operator=(const MainThread&) = delete;

  bool is_current() const { return std::this_thread::get_id() == id_; }
  // Runs `work` at once on the main thread, else queues it to the loop.
  // Run at once or queued, what it throws is logged.
  void run(std::function<void()> work);
  // The backend is going: from now on work from other threads is dropped.
  void close();

 private:
  const std::thread::id id_;
  std::mutex lock_;
  Backend* backend_;  // null once closed
};

}  // namespace tavlora::host
