/*
 * App is a handle onto shared AppImpl state: each method forwards to impl_, and copies of an App
 * refer to the same running application. Managed values are stored type-erased, keyed by
 * type_index, under state_lock. Events are queued onto the main thread through MainThread::run
 * before they reach page and host listeners. Window lookups and listener registration use impl_'s
 * maps without locking, so they belong on the main thread, as AppImpl requires of unmarked
 * members.
 */
#include "host/app.h"

#include "host/core/app_impl.h"
#include "host/core/window_impl.h"

namespace tavlora::host {

const Context& App::context() const { return impl_->context; }

Executor& App::executor() { return impl_->pool; }

Desktop& App::desktop() { return *impl_->backend; }

void App::under_authority_lock(const std::function<void()>& lookup) const {
  std::lock_guard guard(impl_->access_lock);
  lookup();
}

// try_emplace keeps the first value stored for a type: managing the same type again leaves that
// value in place and returns false.
bool App::manage_any(std::type_index type, std::shared_ptr<void> value) {
  std::lock_guard guard(impl_->state_lock);
  return impl_->states.try_emplace(type, std::move(value)).second;
}

std::shared_ptr<void> App::state_any(std::type_index type) const {
  std::lock_guard guard(impl_->state_lock);
  const auto found = impl_->states.find(type);
  return found == impl_->states.end() ? nullptr : found->second;
}

std::optional<Window> App::window(std::string_view label) const {
  const auto found = impl_->windows.find(label);
  if (found == impl_->windows.end()) return std::nullopt;
  // Wraps the shared WindowImpl in a new handle; a window already removed from windows is no
  // longer found.
  return Window(found->second);
}

void App::run_on_main_thread(std::function<void()> work) {
  impl_->main_thread->run(std::move(work));
}

void App::emit(std::string_view event, std::string payload_json) {
  // The lambda copies impl_, so the AppImpl stays alive until the queued delivery runs. The empty
  // label reaches every page first, then the host listeners.
  impl_->main_thread->run(
      [impl = impl_, event = std::string(event), payload = std::move(payload_json)] {
        impl->deliver_to_pages({}, event, payload);
        impl->deliver_to_host(event, payload);
      });
}

void App::emit_to(std::string_view label, std::string_view event, std::string payload_json) {
  impl_->main_thread->run([impl = impl_, label = std::string(label), event = std::string(event),
                           payload = std::move(payload_json)] {
    // An empty label would mean every page in deliver_to_pages, so emit_to skips it instead. Host
    // listeners never hear targeted events.
    if (!label.empty()) impl->deliver_to_pages(label, event, payload);
  });
}

EventId App::listen(std::string event, EventHandler handler) {
  // Ids start at 1 and only grow, so an id that was unlistened is not handed out again.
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

void App::exit() { impl_->backend->quit_loop(); }

}  // namespace tavlora::host
