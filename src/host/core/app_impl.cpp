/*
 * AppImpl's main-thread behaviour. start runs once the loop is ready: it announces readiness,
 * creates the configured windows and then runs the setup hook, whose failure records run_error and
 * ends the loop. Windows are created and forgotten here, and each plugin is told in registration
 * order. Events go to pages as a script evaluated in each web view that has listeners. Host and
 * menu listeners are called over a copy, and whatever they throw is logged.
 */
#include "host/core/app_impl.h"

#include "host/bridge/bridge_script.h"
#include "host/bridge/call_origin.h"
#include "host/core/window_impl.h"
#include "support/caught_failure.h"

namespace tavlora::host::detail {

// Members are initialised in declaration order, with backend first, so main_thread can be built
// from *backend.
AppImpl::AppImpl(Context built, std::unique_ptr<Backend> toolkit, std::size_t workers)
    : backend(std::move(toolkit)),
      main_thread(std::make_shared<MainThread>(*backend)),
      context(std::move(built)),
      pool(workers) {}

// This runs before any member is destroyed, including backend, which is declared first and so
// destroyed last.
AppImpl::~AppImpl() { main_thread->close(); }

Plugin* AppImpl::plugin_named(std::string_view name) {
  for (auto& plugin : plugins)
    if (plugin->name() == name) return plugin.get();
  return nullptr;
}

void AppImpl::start() {
  if (run_handler) {
    App app = handle();
    run_handler(app, RunEvent::ready);
  }
  // Windows are created before the setup hook runs, so the hook can find them with App::window.
  for (const auto& config : context.config.windows)
    if (config.create) create_window(config);
  if (!setup) return;
  App app = handle();
  // A hook that throws has failed like one that says so.
  Result<void> done;
  try {
    done = setup(app);
  } catch (...) {
    done = unexpected(caught_failure_text());
  }
  if (!done) {
    // This text is what BuiltApp::run returns, after its shutdown steps, once quit_loop below
    // makes run_loop return.
    run_error = "Failed to setup app: error encountered during setup hook: " + done.error();
    backend->quit_loop();
  }
}

void AppImpl::create_window(const WindowConfig& config) {
  auto window = std::make_shared<WindowImpl>(config.label, main_thread, self);
  // The URL is the configured path joined to app_origin with one '/'.
  window->native = backend->create_window(config, std::string(app_origin) + "/" + config.url,
                                          menu ? &*menu : nullptr, window);
  // Assignment replaces any earlier window with the same label.
  windows[config.label] = window;
  App app = handle();
  Window handle_of_window(window);
  // Plugins hear of the window after it is in windows, so App::window already finds it.
  for (auto& plugin : plugins) plugin->on_window_created(app, handle_of_window);
}

void AppImpl::forget_window(const std::string& label) {
  windows.erase(label);
  forget_page(label);
  // The last window ends the loop; at shutdown it has ended already.
  if (windows.empty()) backend->quit_loop();
}

void AppImpl::forget_page(const std::string& label) {
  page_listeners.forget(label);
  held_answers.forget(label);
  App app = handle();
  for (auto& plugin : plugins) plugin->on_page_gone(app, label);
}

void AppImpl::deliver_to_pages(std::string_view only_label, std::string_view event,
                               const std::string& payload_json) {
  for (auto& [label, window] : windows) {
    // Gone windows are skipped, and an empty only_label means every window.
    if (window->gone || (!only_label.empty() && label != only_label)) continue;
    const std::string ids = page_listeners.ids_of(label, event);
    // Only a web view whose page listens to this event gets a script, and ids lists those
    // listeners.
    if (!ids.empty()) window->native->evaluate_script(delivery_call(event, payload_json, ids));
  }
}

void AppImpl::deliver_to_host(const std::string& event, const std::string& payload_json) {
  std::vector<EventHandler> handlers;
  // Handlers are copied first, so a handler that listens or unlistens does not disturb iteration
  // over host_listeners.
  for (auto& [id, entry] : host_listeners)
    if (entry.first == event) handlers.push_back(entry.second);
  for (auto& handler : handlers) {
    try {
      handler(payload_json);
    } catch (...) {
      log_caught_failure("a listener of " + event);
    }
  }
}

void AppImpl::send_menu_event(const std::string& id) {
  App app = handle();
  auto listeners = menu_listeners;  // a listener may add another
  // One listener's failure is logged; the others still hear the click.
  for (auto& listener : listeners) {
    try {
      listener(app, id);
    } catch (...) {
      log_caught_failure("a menu listener");
    }
  }
}

}  // namespace tavlora::host::detail
