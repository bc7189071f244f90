// What the host's core asks of a toolkit and its web engine: the event loop
// and the way onto it, windows with a web view, the requests of the app's
// scheme, and the desktop's services. A backend only moves bytes and runs
// things on its main thread; the host's rules (the bridge, events, the
// app's life) are the core's, once for every backend.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "host/context/window_config.h"
#include "host/core/native_window.h"
#include "host/core/scheme_request.h"
#include "host/desktop/desktop.h"
#include "host/menu.h"
#include "support/expected.h"

namespace tavlora::host {

class Backend : public Desktop {
 public:
  using SchemeHandler = std::function<void(SchemeRequest&)>;

  // Opens the display and the web engine. Every request of the app's scheme
  // (app_scheme) goes to `requests`, on the main thread; every page runs
  // `page_script` before its own. Once, on the main thread, before the rest.
  virtual Result<void> open(SchemeHandler requests, std::string page_script) = 0;

  // Queues `work` to the main loop; any thread. What it throws is logged.
  // Work queued once the loop has ended may never run.
  virtual void post(std::function<void()> work) = 0;
  // Runs the loop until quit_loop: `on_ready` first, as soon as it runs.
  virtual void run_loop(std::function<void()> on_ready) = 0;
  // Ends the loop; nothing when it does not run.
  virtual void quit_loop() = 0;

  // A window and its web view loading `url`, with `menu` when there is one.
  // It tells `events` what happens to it.
  virtual std::unique_ptr<NativeWindow> create_window(const WindowConfig& config,
                                                      const std::string& url, const Menu* menu,
                                                      std::weak_ptr<WindowEvents> events) = 0;
};

}  // namespace tavlora::host
