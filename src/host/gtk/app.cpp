/*
 * App's methods forward to the shared AppImpl: the context and worker pool, values kept one per
 * type under state_lock, windows by label, host and page event listeners, and plugins. Events are
 * sent on the main thread: emit reaches every page that listens and then each host listener, while
 * emit_to reaches only the pages in one web view. Creating or forgetting a window tells each
 * plugin in registration order, and forgetting the last one quits the GTK loop.
 */
#include "host/app.h"

#include "host/gtk/app_impl.h"
#include "host/gtk/main_thread.h"
#include "host/gtk/window_impl.h"
#include "support/caught_failure.h"

namespace tavlora::host {

const Context& App::context() const { return impl_->context; }

Executor& App::executor() { return impl_->pool; }

void App::under_authority_lock(const std::function<void()>& lookup) const {
  std::lock_guard guard(impl_->access_lock);
  lookup();
}

bool App::manage_any(std::type_index type, std::shared_ptr<void> value) {
  std::lock_guard guard(impl_->state_lock);
  // try_emplace keeps the first value of a type: a second one for the same type is dropped and
  // false is returned.
  return impl_->states.try_emplace(type, std::move(value)).second;
}

std::shared_ptr<void> App::state_any(std::type_index type) const {
  std::lock_guard guard(impl_->state_lock);
  const auto found = impl_->states.find(type);
  // A type never managed gives null, so callers check before casting.
  return found == impl_->states.end() ? nullptr : found->second;
}

std::optional<Window> App::window(std::string_view label) const {
  const auto found = impl_->windows.find(label);
  if (found == impl_->windows.end()) return std::nullopt;
  return Window(found->second);
}

void App::run_on_main_thread(std::function<void()> work) { gtk::run_on_main(std::move(work)); }

void App::emit(std::string_view event, std::string payload_json) {
  // The lambda holds its own copy of the AppImpl pointer, so queued work still has the app after
  // the handle that emitted is gone.
  gtk::run_on_main([impl = impl_, event = std::string(event), payload = std::move(payload_json)] {
    impl->deliver_to_pages({}, event, payload);
    // Handlers are copied out first, so a handler that listens or unlistens cannot change the map
    // under this loop.
    std::vector<EventHandler> handlers;
    for (auto& [id, entry] : impl->host_listeners)
      if (entry.first == event) handlers.push_back(entry.second);
    for (auto& handler : handlers) {
      // A throwing handler is logged, and the handlers after it still run.
      try {
        handler(payload);
      } catch (...) {
        log_caught_failure("a listener of " + event);
      }
    }
  });
}

void App::emit_to(std::string_view label, std::string_view event, std::string payload_json) {
  gtk::run_on_main([impl = impl_, label = std::string(label), event = std::string(event),
                    payload = std::move(payload_json)] {
    // An empty label would mean every page to deliver_to_pages, so here it reaches none.
    if (!label.empty()) impl->deliver_to_pages(label, event, payload);
  });
}

EventId App::listen(std::string event, EventHandler handler) {
  // Ids start at 1 and only grow; unlisten with an unknown id erases nothing.
  const EventId id = impl_->next_event_id++;
  impl_->host_listeners.emplace(id, std::pair{std::move(event), std::move(handler)});
  return id;
}

void App::unlisten(EventId id) { impl_->host_listeners.erase(id); }

Result<void> App::register_plugin(std::unique_ptr<Plugin> plugin) {
  // A plugin whose initialize fails is not kept, and its error is returned.
  if (auto ready = plugin->initialize(*this); !ready) return ready;
  impl_->plugins.push_back(std::move(plugin));
  return {};
}

void App::exit() { gtk_main_quit(); }

namespace detail {

Plugin* AppImpl::plugin_named(std::string_view name) {
  for (auto& plugin : plugins)
    if (plugin->name() == name) return plugin.get();
  return nullptr;
}

void AppImpl::create_window(const WindowConfig& config) {
  auto window = make_window(*this, config);
  // A second window with the same label replaces the first in the map.
  windows[config.label] = window;
  App app = handle();
  Window handle_of_window(window);
  for (auto& plugin : plugins) plugin->on_window_created(app, handle_of_window);
}

void AppImpl::forget_window(const std::string& label) {
  windows.erase(label);
  forget_page(label);
  // The last window ends the loop; at shutdown it has ended already.
  if (windows.empty() && gtk_main_level() > 0) gtk_main_quit();
}

void AppImpl::forget_page(const std::string& label) {
  page_listeners.erase(label);
  held_answers.forget(label);
  App app = handle();
  for (auto& plugin : plugins) plugin->on_page_gone(app, label);
}

void AppImpl::deliver_to_pages(std::string_view only_label, std::string_view event,
                               const std::string& payload_json) {
  // The event name is escaped through JSON, but payload_json is pasted as it is and must already
  // be JSON text; for event "saved" and ids 3 and 7 the script reads deliver("saved", <payload>,
  // [3,7]);.
  const std::string call = "window.__TAVLORA__ && window.__TAVLORA__.deliver(" +
                           nlohmann::json(event).dump() + ", " + payload_json + ", [";
  for (auto& [label, window] : windows) {
    // Windows already destroyed are skipped.
    if (window->destroyed || (!only_label.empty() && label != only_label)) continue;
    const auto listening = page_listeners.find(label);
    if (listening == page_listeners.end()) continue;
    // The listeners go by id: the page may not know an id yet when the
    // event arrives before the answer to its listen.
    std::string ids;
    for (auto& [id, name] : listening->second) {
      if (name != event) continue;
      if (!ids.empty()) ids += ',';
      ids += std::to_string(id);
    }
    // A web view with no listener for this event gets no script at all.
    if (ids.empty()) continue;
    const std::string script = call + ids + "]);";
    webkit_web_view_evaluate_javascript(window->webview.get(), script.c_str(),
                                        static_cast<gssize>(script.size()), nullptr, nullptr,
                                        nullptr, nullptr, nullptr);
  }
}

}  // namespace detail
}  // namespace tavlora::host
