#include "host/gtk/main_thread.h"

#include <atomic>
#include <thread>

#include "host/gtk/glib_callback.h"

namespace tavlora::host::gtk {
namespace {

std::atomic<std::thread::id> main_thread_id{};

}  // namespace

void mark_main_thread() { main_thread_id = std::this_thread::get_id(); }

bool is_main_thread() { return main_thread_id.load() == std::this_thread::get_id(); }

void run_on_main(std::function<void()> work) {
  if (is_main_thread()) {
    work();
    return;
  }
  queue_idle(std::move(work));
}

}  // namespace tavlora::host::gtk
