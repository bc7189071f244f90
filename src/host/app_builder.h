// Assembles the application: plugins in order, the hooks, then the build
// from a Context and the event loop.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/app.h"
#include "host/bridge/access_check.h"
#include "host/context/context.h"
#include "host/invoke.h"
#include "host/menu.h"
#include "host/plugin.h"
#include "support/expected.h"

namespace tavlora::host {

// Makes the application menu; a failure fails the build.
using MenuBuilder = std::function<Result<Menu>(App&)>;
// Main thread, for each click or accelerator of an item of the program's own.
using MenuEventListener = std::function<void(App&, std::string_view item_id)>;
using SetupHook = std::function<Result<void>(App&)>;
// True when it has taken (and will answer) the call.
using CommandHandler = std::function<bool(App&, Invoke&)>;
using RunEventHandler = std::function<void(App&, RunEvent)>;

class Backend;
class BuiltApp;

class AppBuilder {
 public:
  // An application on `backend`, the toolkit it runs on.
  explicit AppBuilder(std::unique_ptr<Backend> backend);
  ~AppBuilder();
  AppBuilder(AppBuilder&&) noexcept;
  AppBuilder& operator=(AppBuilder&&) noexcept;

  AppBuilder& plugin(std::unique_ptr<Plugin> plugin);
  AppBuilder& menu(MenuBuilder builder);
  AppBuilder& on_menu_event(MenuEventListener listener);
  AppBuilder& setup(SetupHook hook);
  AppBuilder& invoke_handler(CommandHandler handler);
  AppBuilder& access_check(std::unique_ptr<AccessCheck> check);

  // Opens the display, initialises the plugins in order and makes the menu.
  // The calling thread is the app's main thread from here on.
  Result<BuiltApp> build(Context context);

 private:
  std::unique_ptr<Backend> backend_;
  std::vector<std::unique_ptr<Plugin>> plugins_;
  MenuBuilder menu_;
  std::vector<MenuEventListener> menu_listeners_;
  SetupHook setup_;
  CommandHandler handler_;
  std::unique_ptr<AccessCheck> check_;
};

class BuiltApp {
 public:
  explicit BuiltApp(std::shared_ptr<detail::AppImpl> impl) : impl_(impl), app_(std::move(impl)) {}
  // Takes the app down: its windows are destroyed, its plugins and managed
  // state released.
  ~BuiltApp();
  BuiltApp(BuiltApp&&) noexcept = default;
  BuiltApp& operator=(BuiltApp&&) = delete;

  App& app() { return app_; }
  // Runs the event loop: when it is ready, creates every window whose
  // `create` is set, then calls the setup hook. Returns when the loop ends,
  // after the plugins' on_exit, with the worker pool stopped: work still
  // queued is dropped, since the pages it would answer are gone. A failed
  // setup hook ends the loop with its error. SIGTERM, SIGINT and SIGHUP end
  // the loop as the menu's Quit does, from here until the app is gone.
  Result<void> run(RunEventHandler on_event);

 private:
  std::shared_ptr<detail::AppImpl> impl_;
  App app_;
};

}  // namespace tavlora::host
