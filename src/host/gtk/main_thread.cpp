#include "host/gtk/main_thread.h"

#include <atomic>
#include <thread>

#include "host/gtk/glib_callback.h"
#include "support/caught_failure.h"

namespace tavlora::host::gtk {
namespace {

std::atomic<std::thread::id> main_thread_id{};

}  // namespace

void mark_main_thread() { main_thread_id = std::this_thread::get_id(); }

bool is_main_thread() { return main_thread_id.load() == std::this_thread::get_id(); }

void run_on_main(std::function<void()> work) {
  if (!is_main_thread()) return queue_idle(std::move(work));
  // Run at once or queued, work posted here fails the same way: logged.
  try {
    work();
  } catch (...) {
    log_caught_failure("work queued to the main loop");
  }
}

}  // namespace tavlora::host::gtk
