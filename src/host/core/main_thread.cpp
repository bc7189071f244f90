#include "host/core/main_thread.h"

#include "host/core/backend.h"
#include "support/caught_failure.h"

namespace tavlora::host {

MainThread::MainThread(Backend& backend)
    : id_(std::this_thread::get_id()), backend_(&backend) {}

void MainThread::run(std::function<void()> work) {
  if (!is_current()) {
    std::lock_guard guard(lock_);
    if (backend_) backend_->post(std::move(work));
    // Dropped work goes with the parameter, once the lock is let go: what
    // it holds may hand over work of its own as it goes.
    return;
  }
  try {
    work();
  } catch (...) {
    log_caught_failure("work queued to the main loop");
  }
}

void MainThread::close() {
  std::lock_guard guard(lock_);
  backend_ = nullptr;
}

}  // namespace tavlora::host
