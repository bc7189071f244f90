/*
 * AppBuilder gathers plugins, a menu, menu listeners, a setup hook, a command handler and an
 * access check; build initialises GTK, makes the AppImpl with its WebKit context and content
 * manager, registers the app scheme, adds the bridge script, then registers the plugins and builds
 * the menu. BuiltApp::run queues on_ready and runs the GTK loop; on_ready reports ready, creates
 * the configured windows and runs setup. After the loop ends, run reports exit, tells the plugins,
 * stops the pool and returns any error setup left.
 */
#include "host/app_builder.h"

#include <algorithm>
#include <thread>

#include <gtk/gtk.h>

#include "host/bridge/bridge_script.h"
#include "host/bridge/invoke_key.h"
#include "host/gtk/app_impl.h"
#include "host/gtk/event_plugin.h"
#include "host/gtk/glib_callback.h"
#include "host/gtk/main_thread.h"
#include "host/gtk/scheme_handler.h"
#include "host/gtk/window_impl.h"
#include "support/caught_failure.h"

namespace tavlora::host {
namespace {

std::size_t worker_count() {
  // One core gives 2 workers and sixteen give 8; a hardware_concurrency of 0, meaning unknown,
  // also gives 2.
  return std::clamp<std::size_t>(std::thread::hardware_concurrency(), 2, 8);
}

void give_pages_the_bridge(detail::AppImpl& app) {
  // The script is built from this app's invoke key.
  const std::string script = bridge_script(app.invoke_key);
  std::unique_ptr<WebKitUserScript, decltype(&webkit_user_script_unref)> user_script(
      webkit_user_script_new(script.c_str(), WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr),
      webkit_user_script_unref);
  // The local reference goes at scope end; the content manager keeps its own.
  webkit_user_content_manager_add_script(app.content_manager.get(), user_script.get());
}

void on_ready(detail::AppImpl& app) {
  if (app.run_handler) {
    App handle = app.handle();
    app.run_handler(handle, RunEvent::ready);
  }
  // Windows are created in config order, and only those marked create.
  for (const auto& config : app.context.config.windows)
    if (config.create) app.create_window(config);
  // Setup runs after the windows exist, so it can find them with App::window.
  if (app.setup) {
    App handle = app.handle();
    // A hook that throws has failed like one that says so.
    Result<void> done;
    try {
      done = app.setup(handle);
    } catch (...) {
      done = unexpected(caught_failure_text());
    }
    if (!done) {
      // The loop quits, and run returns this text as its error.
      app.run_error = "Failed to setup app: error encountered during setup hook: " + done.error();
      gtk_main_quit();
    }
  }
}

}  // namespace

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
  // Marked before anything else, since later steps may check which thread they run on.
  gtk::mark_main_thread();
  if (!gtk_init_check(nullptr, nullptr)) return unexpected(std::string("cannot open the display"));
  // GTK's start-up replaces the window class with the capitalised program
  // name; desktops group windows by the name as it was set.
  if (const char* name = g_get_prgname()) gdk_set_program_class(name);
  // Checked after GTK starts, so a missing display is reported first.
  if (!context.assets) return unexpected(std::string("the context holds no front end"));
  context.assets->setup();

  auto impl = std::make_shared<detail::AppImpl>(std::move(context), worker_count());
  impl->self = impl;
  // Without a check of its own the app gets main_window_local_only.
  impl->access_check = check_ ? std::move(check_) : main_window_local_only();
  impl->menu_listeners = std::move(menu_listeners_);
  impl->setup = std::move(setup_);
  impl->command_handler = std::move(handler_);
  impl->invoke_key = make_invoke_key();
  impl->web_context = gtk::adopt(webkit_web_context_new());
  impl->content_manager = gtk::adopt(webkit_user_content_manager_new());
  detail::register_app_scheme(*impl);
  give_pages_the_bridge(*impl);

  // Taken down on every way out, like a running app.
  BuiltApp built(impl);
  App app(impl);
  // The event plugin goes in directly, ahead of the builder's plugins, and without register_plugin
  // its initialize is not called.
  impl->plugins.push_back(detail::make_event_plugin(*impl));
  for (auto& plugin : plugins_) {
    // The first plugin that fails ends the build; `built` then goes out of scope and its
    // destructor takes the app down.
    if (auto ready = app.register_plugin(std::move(plugin)); !ready) return unexpected(ready.error());
  }
  plugins_.clear();
  if (menu_) {
    auto menu = menu_(app);
    // A failing menu builder ends the build with its error.
    if (!menu) return unexpected(std::move(menu).error());
    impl->menu = std::move(*menu);
  }
  return built;
}

Result<void> BuiltApp::run(RunEventHandler on_event) {
  impl_->run_handler = std::move(on_event);
  impl_->quit_on_signals.emplace();
  // High priority makes on_ready the first work once the loop starts; the raw pointer stays valid
  // because this BuiltApp outlives gtk_main.
  gtk::queue_idle([app = impl_.get()] { on_ready(*app); }, G_PRIORITY_HIGH);
  gtk_main();
  // Order after the loop: the exit event, then each plugin's on_exit, then the pool stops.
  if (impl_->run_handler) impl_->run_handler(app_, RunEvent::exit);
  for (auto& plugin : impl_->plugins) plugin->on_exit(app_);
  impl_->pool.stop();
  if (impl_->run_error) return unexpected(*impl_->run_error);
  return {};
}

BuiltApp::~BuiltApp() {
  if (!impl_) return;  // moved from
  impl_->pool.stop();
  // Each window's destruction lets go of its page and the handlers that
  // hold handles of it.
  while (!impl_->windows.empty()) {
    // A copy of the pointer keeps the window alive while it is destroyed, and erasing by label is
    // harmless if destroying it already removed the entry.
    const auto window = impl_->windows.begin()->second;
    if (!window->destroyed) gtk_widget_destroy(GTK_WIDGET(window->window.get()));
    impl_->windows.erase(window->label);
  }
  // Plugins and managed values may hold handles of the app.
  impl_->plugins.clear();
  // States can be reached from any thread, so they are cleared under their lock.
  std::lock_guard guard(impl_->state_lock);
  impl_->states.clear();
}

}  // namespace tavlora::host
