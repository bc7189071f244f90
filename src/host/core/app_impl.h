// What the running application holds, and its rules: managed state, the
// plugins and the routing of calls to them, the listeners and the delivery
// of events, the answers held for the pages, and the windows. Main thread
// unless a member says so.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "host/app.h"
#include "host/app_builder.h"
#include "host/bridge/held_answers.h"
#include "host/core/backend.h"
#include "host/core/main_thread.h"
#include "host/core/page_listeners.h"
#include "host/menu.h"
#include "support/thread_pool.h"

namespace tavlora::host::detail {

struct WindowImpl;

struct AppImpl {
  AppImpl(Context built, std::unique_ptr<Backend> toolkit, std::size_t workers);
  ~AppImpl();
  AppImpl(const AppImpl&) = delete;
  AppImpl& operator=(const AppImpl&) = delete;

  // First, so that it goes last: what the app holds of it goes before.
  std::unique_ptr<Backend> backend;
  std::shared_ptr<MainThread> main_thread;  // any thread
  Context context;
  std::unique_ptr<AccessCheck> access_check;
  // The authority's lock: held for a check or a scope lookup alone.
  std::mutex access_lock;
  ThreadPool pool;

  std::vector<std::unique_ptr<Plugin>> plugins;  // in registration order
  std::optional<Menu> menu;  // every window created gets it
  std::vector<MenuEventListener> menu_listeners;
  SetupHook setup;
  CommandHandler command_handler;
  RunEventHandler run_handler;

  std::string invoke_key;
  std::map<std::string, std::shared_ptr<WindowImpl>, std::less<>> windows;

  std::mutex state_lock;  // any thread
  std::unordered_map<std::type_index, std::shared_ptr<void>> states;

  EventId next_event_id = 1;
  // Host-side listeners: id -> (event, handler).
  std::map<EventId, std::pair<std::string, EventHandler>> host_listeners;
  PageListeners page_listeners;
  HeldAnswers held_answers;  // large answers of batched calls, until fetched

  std::optional<std::string> run_error;
  std::weak_ptr<AppImpl> self;

  App handle() { return App(self.lock()); }
  Plugin* plugin_named(std::string_view name);
  // When the loop is ready: the windows the configuration creates, then the
  // setup hook.
  void start();
  void create_window(const WindowConfig& config);
  void forget_window(const std::string& label);
  // What the page in this web view left behind: its listeners and the
  // answers held for it.
  void forget_page(const std::string& label);
  // The event as the page's listeners get it, in every web view that has
  // one, or in web view `only_label` alone.
  void deliver_to_pages(std::string_view only_label, std::string_view event,
                        const std::string& payload_json);
  // To every host-side listener of `event`.
  void deliver_to_host(const std::string& event, const std::string& payload_json);
  void send_menu_event(const std::string& id);
};

}  // namespace tavlora::host::detail
