/*
 * AppBuilder collects plugins, a menu, menu listeners, a setup hook, a command handler and an
 * access check. build moves them into a new shared AppImpl, opens the backend with the scheme
 * handler and the bridge script, and registers the plugins after the built-in event plugin.
 * BuiltApp owns the result: run drives the backend loop and then an ordered shutdown, and its
 * destructor tears down windows, plugins and managed state even if run never happened. build can
 * succeed only once, because it moves the backend out.
 */
#include "host/app_builder.h"

#include <algorithm>
#include <thread>

#include "host/bridge/bridge_script.h"
#include "host/bridge/invoke_key.h"
#include "host/core/app_impl.h"
#include "host/core/app_scheme.h"
#include "host/core/event_commands.h"
#include "host/core/window_impl.h"

namespace tavlora::host {
namespace {

std::size_t worker_count() {
  // hardware_concurrency may return 0 when the count is unknown; the clamp turns that into 2 and
  // caps the pool at 8, so 16 cores give 8 workers.
  return std::clamp<std::size_t>(std::thread::hardware_concurrency(), 2, 8);
}

}  // namespace

AppBuilder::AppBuilder(std::unique_ptr<Backend> backend) : backend_(std::move(backend)) {}
AppBuilder::~AppBuilder() = default;
AppBuilder::AppBuilder(AppBuilder&&) noexcept = default;
AppBuilder& AppBuilder::operator=(AppBuilder&&) noexcept = default;

AppBuilder& AppBuilder::plugin(std::unique_ptr<Plugin> plugin) {
  plugins_.push_back(std::move(plugin));
  return *this;
}

AppBuilder& AppBuilder::menu(MenuBuilder builder) {
  menu_ = std::move(builder);
  return *this;
}

AppBuilder& AppBuilder::on_menu_event(MenuEventListener listener) {
  menu_listeners_.push_back(std::move(listener));
  return *this;
}

AppBuilder& AppBuilder::setup(SetupHook hook) {
  setup_ = std::move(hook);
  return *this;
}

AppBuilder& AppBuilder::invoke_handler(CommandHandler handler) {
  handler_ = std::move(handler);
  return *this;
}

AppBuilder& AppBuilder::access_check(std::unique_ptr<AccessCheck> check) {
  check_ = std::move(check);
  return *this;
}

Result<BuiltApp> AppBuilder::build(Context context) {
  // backend_ is moved into the AppImpl below, so a second build finds it empty.
  if (!backend_) return unexpected(std::string("the application is built already"));
  auto impl = std::make_shared<detail::AppImpl>(std::move(context), std::move(backend_),
                                                worker_count());
  // self lets AppImpl hand out App handles and weak captures of itself without owning itself.
  impl->self = impl;
  impl->invoke_key = make_invoke_key();
  auto opened = impl->backend->open(
      [app = impl.get()](SchemeRequest& request) { answer_scheme_request(*app, request); },
      bridge_script(impl->invoke_key));
  if (!opened) return unexpected(std::move(opened).error());
  if (!impl->context.assets) return unexpected(std::string("the context holds no front end"));
  impl->context.assets->setup();
  // When the caller gave no check, main_window_local_only is used.
  impl->access_check = check_ ? std::move(check_) : main_window_local_only();
  impl->menu_listeners = std::move(menu_listeners_);
  impl->setup = std::move(setup_);
  impl->command_handler = std::move(handler_);

  // Taken down on every way out, like a running app.
  BuiltApp built(impl);
  App app(impl);
  // The event plugin goes first, so it precedes every caller's plugin in the plugins vector, whose
  // order is the order of on_window_created and on_exit.
  impl->plugins.push_back(detail::make_event_plugin(*impl));
  for (auto& plugin : plugins_) {
    // The first failing plugin stops the build, and the plugins after it in plugins_ are never
    // initialized.
    if (auto ready = app.register_plugin(std::move(plugin)); !ready) return unexpected(ready.error());
  }
  plugins_.clear();
  if (menu_) {
    // The menu builder runs only after every plugin is registered, and it receives a working App
    // handle.
    auto menu = menu_(app);
    if (!menu) return unexpected(std::move(menu).error());
    impl->menu = std::move(*menu);
  }
  return built;
}

Result<void> BuiltApp::run(RunEventHandler on_event) {
  impl_->run_handler = std::move(on_event);
  // run_loop blocks until quit_loop is called; start runs as the loop's first work.
  impl_->backend->run_loop([app = impl_.get()] { app->start(); });
  // The app's way out, in this order: the run handler hears of it, the
  // plugins finish (the window state is saved), and the workers stop.
  if (impl_->run_handler) impl_->run_handler(app_, RunEvent::exit);
  for (auto& plugin : impl_->plugins) plugin->on_exit(app_);
  impl_->pool.stop();
  // run_error is set by a failing setup hook in AppImpl::start; the shutdown steps above still run
  // before it is returned.
  if (impl_->run_error) return unexpected(*impl_->run_error);
  return {};
}

BuiltApp::~BuiltApp() {
  if (!impl_) return;  // moved from
  impl_->pool.stop();
  // Each window's destruction lets go of its page and the handlers that
  // hold handles of it.
  while (!impl_->windows.empty()) {
    // The shared pointer is copied so the WindowImpl outlives the erase. begin() is read again on
    // each pass because destroying a window may change the map, and erasing by label does nothing
    // if the entry is already gone.
    const auto window = impl_->windows.begin()->second;
    if (!window->gone) window->native->act(WindowAction::destroy);
    impl_->windows.erase(window->label);
  }
  // Plugins and managed values may hold handles of the app.
  impl_->plugins.clear();
  // states is cleared under state_lock, like every other access to it.
  std::lock_guard guard(impl_->state_lock);
  impl_->states.clear();
}

}  // namespace tavlora::host
