#include "host/gtk/glib_callback.h"
#include "host/gtk/web_view_window.h"

namespace tavlora::host::gtk {
namespace {

void report(const std::weak_ptr<WindowEvents>& events, const GeometryEvent& event) {
  if (auto listening = events.lock()) listening->geometry_changed(event);
}

}  // namespace

// The signals are connected when the app first wants the reports.
void WebViewWindow::watch_geometry() {
  GtkWindow* window = live();
  if (watching_geometry_ || !window) return;
  watching_geometry_ = true;
  using Change = GeometryEvent::Change;
  std::weak_ptr<WindowEvents> events = events_;
  // Runs before GTK's own handler, which stops the signal.
  connect_signal<gboolean(GtkWidget*, GdkEvent*)>(
      window, "configure-event", [events](GtkWidget*, GdkEvent*) {
        report(events, {Change::configured, std::nullopt});
        return FALSE;
      });
  connect_signal<gboolean(GtkWidget*, GdkEventWindowState*)>(
      window, "window-state-event",
      [events](GtkWidget*, GdkEventWindowState* event) {
        constexpr auto not_normal = GDK_WINDOW_STATE_MAXIMIZED | GDK_WINDOW_STATE_FULLSCREEN;
        GeometryEvent change{Change::state_changed, std::nullopt};
        if (event->changed_mask & not_normal) change.normal_now = !(event->new_window_state & not_normal);
        report(events, change);
        return FALSE;
      },
      G_CONNECT_AFTER);
  connect_signal<void(GtkWidget*)>(
      window, "show", [events](GtkWidget*) { report(events, {Change::shown, std::nullopt}); });
  // A window being destroyed is hidden first; the hide counts only once the
  // window is seen to outlive it.
  connect_signal<void(GtkWidget*)>(window, "hide", [events](GtkWidget*) {
    queue_idle([events] { report(events, {Change::hidden, std::nullopt}); });
  });
}

}  // namespace tavlora::host::gtk
