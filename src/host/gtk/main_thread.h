// The main thread owns GTK; other threads hand it work.
#pragma once

#include <functional>

namespace tavlora::host::gtk {

// Marks the calling thread as the main thread; once, before the event loop.
void mark_main_thread();
bool is_main_thread();
// Runs `work` at once on the main thread, else queues it to the event loop.
void run_on_main(std::function<void()> work);

}  // namespace tavlora::host::gtk
