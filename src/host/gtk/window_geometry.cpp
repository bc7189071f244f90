#include "host/gtk/window_geometry.h"

#include "host/gtk/glib_callback.h"
#include "host/gtk/window_impl.h"

namespace tavlora::host::detail {
namespace {

void report(const std::weak_ptr<WindowImpl>& weak, const GeometryEvent& event) {
  auto impl = weak.lock();
  if (!impl || impl->destroyed) return;
  Window window(impl);
  auto handlers = impl->geometry_handlers;  // a handler may add another
  for (auto& handler : handlers) handler(window, event);
}

void connect_geometry_signals(const std::shared_ptr<WindowImpl>& impl) {
  using Change = GeometryEvent::Change;
  GtkWindow* window = impl->window.get();
  std::weak_ptr<WindowImpl> weak = impl;
  // Runs before GTK's own handler, which stops the signal.
  gtk::connect_signal<gboolean(GtkWidget*, GdkEvent*)>(
      window, "configure-event", [weak](GtkWidget*, GdkEvent*) {
        report(weak, {Change::configured, std::nullopt});
        return FALSE;
      });
  gtk::connect_signal<gboolean(GtkWidget*, GdkEventWindowState*)>(
      window, "window-state-event",
      [weak](GtkWidget*, GdkEventWindowState* event) {
        constexpr auto not_normal = GDK_WINDOW_STATE_MAXIMIZED | GDK_WINDOW_STATE_FULLSCREEN;
        GeometryEvent change{Change::state_changed, std::nullopt};
        if (event->changed_mask & not_normal) change.normal_now = !(event->new_window_state & not_normal);
        report(weak, change);
        return FALSE;
      },
      G_CONNECT_AFTER);
  gtk::connect_signal<void(GtkWidget*)>(
      window, "show", [weak](GtkWidget*) { report(weak, {Change::shown, std::nullopt}); });
  // A window being destroyed is hidden first; the hide counts only once the
  // window is seen to outlive it.
  gtk::connect_signal<void(GtkWidget*)>(window, "hide", [weak](GtkWidget*) {
    gtk::queue_idle([weak] { report(weak, {Change::hidden, std::nullopt}); });
  });
}

}  // namespace

void add_geometry_handler(const std::shared_ptr<WindowImpl>& window, GeometryHandler handler) {
  if (window->destroyed) return;
  if (window->geometry_handlers.empty()) connect_geometry_signals(window);
  window->geometry_handlers.push_back(std::move(handler));
}

}  // namespace tavlora::host::detail
