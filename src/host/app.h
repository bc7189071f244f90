// The running application: its windows, managed state, events, the worker
// pool, the desktop, and the way onto the main thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <typeindex>

#include "host/authority/runtime_authority.h"
#include "host/context/context.h"
#include "host/desktop/desktop.h"
#include "host/plugin.h"
#include "host/window.h"
#include "support/executor.h"
#include "support/expected.h"

namespace tavlora::host {

namespace detail {
struct AppImpl;
}

using EventId = std::uint64_t;
// Host-side listeners get the payload as JSON text.
using EventHandler = std::function<void(std::string_view payload_json)>;

enum class RunEvent { ready, exit };

class App {
 public:
  explicit App(std::shared_ptr<detail::AppImpl> impl) : impl_(std::move(impl)) {}

  const Context& context() const;
  // The asynchronous runtime: a fixed pool of workers.
  Executor& executor();
  // Dialogs, notifications and the rest of the desktop; main thread.
  Desktop& desktop();

  // One value per type; false (and nothing changes) when one is there.
  template <class T>
  bool manage(std::shared_ptr<T> value) {
    return manage_any(typeid(T), std::move(value));
  }
  // The managed value of this type, or null. Any thread.
  template <class T>
  std::shared_ptr<T> state() const {
    return std::static_pointer_cast<T>(state_any(typeid(T)));
  }

  // The scopes the context's authority gives a command of `plugin_key`
  // that `rows` admitted (Invoke::admitted_by), as
  // RuntimeAuthority::scopes_of, under the authority's lock; none without
  // an authority. Any thread.
  template <class T, class Decode>
  CommandScopes<T> scopes(std::string_view plugin_key, std::span<const ResolvedCommand> rows,
                          Decode&& decode) const {
    CommandScopes<T> found;
    if (const auto& authority = context().runtime_authority)
      under_authority_lock([&] { found = authority->scopes_of<T>(plugin_key, rows, decode); });
    return found;
  }

  // Main thread.
  std::optional<Window> window(std::string_view label) const;

  // Runs `work` at once on the main thread, or queues it there from others.
  void run_on_main_thread(std::function<void()> work);

  // To every web view and every host-side listener; any thread.
  void emit(std::string_view event, std::string payload_json);
  // To the web view with this label only.
  void emit_to(std::string_view label, std::string_view event, std::string payload_json);
  // Host-side listeners run on the main thread; add and remove them there.
  EventId listen(std::string event, EventHandler handler);
  void unlisten(EventId id);

  // Main thread.
  Result<void> register_plugin(std::unique_ptr<Plugin> plugin);
  // Ends the event loop; main thread.
  void exit();

 private:
  void under_authority_lock(const std::function<void()>& lookup) const;
  bool manage_any(std::type_index type, std::shared_ptr<void> value);
  std::shared_ptr<void> state_any(std::type_index type) const;

  std::shared_ptr<detail::AppImpl> impl_;
};

}  // namespace tavlora::host
