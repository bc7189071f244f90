/*
 * Implements the host's Backend on GTK and WebKitGTK. `open` prepares the shared web engine and
 * `create_window` builds windows on it. `run_loop` runs gtk_main until `quit_loop`, a signal or
 * the menu's Quit ends it. The desktop services are passed on to the functions of
 * desktop_services.h. `open` must succeed before any window is made, because the windows share
 * engine_'s context and content manager.
 */
#include <optional>

#include <gtk/gtk.h>

#include "host/gtk/desktop_services.h"
#include "host/gtk/glib_callback.h"
#include "host/gtk/quit_signals.h"
#include "host/gtk/scheme_handler.h"
#include "host/gtk/session_bus.h"
#include "host/gtk/single_instance.h"
#include "host/gtk/web_view_window.h"
#include "host/native_backend.h"

namespace tavlora::host::gtk {
namespace {

class GtkBackend final : public Backend {
 public:
  Result<void> open(SchemeHandler requests, std::string page_script) override {
    if (!gtk_init_check(nullptr, nullptr)) return unexpected(std::string("cannot open the display"));
    // GTK's start-up replaces the window class with the capitalised program
    // name; desktops group windows by the name as it was set.
    if (const char* name = g_get_prgname()) gdk_set_program_class(name);
    requests_ = std::move(requests);
    engine_.context = adopt(webkit_web_context_new());
    engine_.content = adopt(webkit_user_content_manager_new());
    // The app scheme is registered on the context before any web view uses it.
    register_app_scheme(engine_.context.get(), requests_);
    // The page script runs at document start in every frame of each view that uses this content
    // manager. The local reference is released when `script` leaves scope.
    std::unique_ptr<WebKitUserScript, decltype(&webkit_user_script_unref)> script(
        webkit_user_script_new(page_script.c_str(), WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr),
        webkit_user_script_unref);
    webkit_user_content_manager_add_script(engine_.content.get(), script.get());
    return {};
  }

  void post(std::function<void()> work) override { queue_idle(std::move(work)); }

  // SIGTERM, SIGINT and SIGHUP end the loop as the menu's Quit does, from
  // here until the backend is gone.
  void run_loop(std::function<void()> on_ready) override {
    quit_on_signals_.emplace();
    // High priority puts on_ready ahead of default-priority work that is already queued, so it
    // runs first once gtk_main starts.
    queue_idle(std::move(on_ready), G_PRIORITY_HIGH);
    gtk_main();
  }

  void quit_loop() override {
    // The level check means that a quit before run_loop, or after the loop has ended, does
    // nothing.
    if (gtk_main_level() > 0) gtk_main_quit();
  }

  std::unique_ptr<NativeWindow> create_window(const WindowConfig& config, const std::string& url,
                                              const Menu* menu,
                                              std::weak_ptr<WindowEvents> events) override {
    return WebViewWindow::create(engine_, config, url, menu, std::move(events));
  }

 private:
  static GtkWindow* gtk_window_in(NativeWindow* window) {
    // The cast takes each NativeWindow to be a WebViewWindow made by create_window. A null parent
    // stays null, and the dialog then has no parent window.
    return window ? static_cast<WebViewWindow*>(window)->live() : nullptr;
  }

  void show_file_dialog_impl(NativeWindow* parent, const FileDialog& dialog,
                             PathsChosen done) override {
    gtk::show_file_dialog(gtk_window_in(parent), dialog, std::move(done));
  }
  void show_message_dialog_impl(NativeWindow* parent, const MessageDialog& dialog,
                                Accepted done) override {
    gtk::show_message_dialog(gtk_window_in(parent), dialog, std::move(done));
  }
  void show_notification_impl(Notification notification) override {
    gtk::show_notification(std::move(notification));
  }
  void open_uri_impl(const std::string& target, Opened done) override {
    gtk::open_uri(target, std::move(done));
  }
  std::vector<ScreenRect> monitor_areas_impl() const override { return gtk::monitor_areas(); }
  std::unique_ptr<InstanceClaim> make_instance_claim_impl() override {
    return session_instance_claim(session_);
  }

  SessionBus session_;
  // It is declared before engine_, so it is destroyed after it and outlives the context that calls
  // it.
  SchemeHandler requests_;  // the engine's context calls it
  WebEngine engine_;
  // As the last member it is destroyed first, so the signals get back their default action before
  // the engine and the bus go.
  std::optional<QuitOnSignals> quit_on_signals_;
};

}  // namespace
}  // namespace tavlora::host::gtk

namespace tavlora::host {

std::unique_ptr<Backend> native_backend() { return std::make_unique<gtk::GtkBackend>(); }

}  // namespace tavlora::host
