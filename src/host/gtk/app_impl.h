// What the running application holds. Main thread unless a member says so.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include <webkit2/webkit2.h>

#include "host/app.h"
#include "host/app_builder.h"
#include "host/gtk/gobject_ptr.h"
#include "host/menu.h"
#include "support/thread_pool.h"

namespace tavlora::host::detail {

struct AppImpl {
  AppImpl(Context built, std::size_t workers) : context(std::move(built)), pool(workers) {}

  Context context;
  std::unique_ptr<AccessCheck> access_check;
  std::mutex access_lock;  // the authority's lock: held for a check alone
  ThreadPool pool;

  std::vector<std::unique_ptr<Plugin>> plugins;  // in registration order
  std::optional<Menu> menu;  // every window created gets it
  std::vector<MenuEventListener> menu_listeners;
  SetupHook setup;
  CommandHandler command_handler;
  RunEventHandler run_handler;

  std::string invoke_key;
  gtk::GObjectPtr<WebKitWebContext> web_context;
  gtk::GObjectPtr<WebKitUserContentManager> content_manager;
  std::map<std::string, std::shared_ptr<WindowImpl>, std::less<>> windows;

  std::mutex state_lock;  // any thread
  std::unordered_map<std::type_index, std::shared_ptr<void>> states;

  EventId next_event_id = 1;
  // Host-side listeners: id -> (event, handler).
  std::map<EventId, std::pair<std::string, EventHandler>> host_listeners;
  // Page listeners: web view label -> id -> event.
  std::map<std::string, std::map<EventId, std::string>, std::less<>> page_listeners;

  std::optional<std::string> run_error;
  std::weak_ptr<AppImpl> self;

  App handle() { return App(self.lock()); }
  Plugin* plugin_named(std::string_view name);
  void create_window(const WindowConfig& config);
  void forget_window(const std::string& label);
  // What the page in this web view left behind: its listeners.
  void forget_page(const std::string& label);
  // The event as the page's listeners get it, in every web view that has one.
  void deliver_to_pages(std::string_view only_label, std::string_view event,
                        const std::string& payload_json);
};

}  // namespace tavlora::host::detail
