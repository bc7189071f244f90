/*
 * Builds a GTK top-level window that holds a WebKit web view, and wires the window's signals to
 * the app. make_window fills a WindowImpl that the caller shares. Each signal callback captures
 * only a weak pointer to that WindowImpl and a raw pointer to the AppImpl, so a callback does
 * nothing once the WindowImpl is gone. Focus, destroy and load-commit signals reach the app
 * through on_focus, on_destroy and on_load_changed. These run the window's handlers and tell the
 * AppImpl about the window or its page.
 */
#include "host/gtk/window_impl.h"

#include <cstdio>

#include "host/bridge/call_origin.h"
#include "host/gtk/app_impl.h"
#include "host/gtk/glib_callback.h"
#include "host/gtk/menu_bar.h"

namespace tavlora::host::detail {
namespace {

// Key under which make_window attaches a copy of the label to the web view; webview_label_of reads
// it back.
constexpr const char* label_key = "tavlora-label";

// Scales each 0–255 channel to GDK's 0.0–1.0 range: red 255 gives 1.0, and alpha 128 gives about
// 0.502.
GdkRGBA to_gdk(const Rgba& color) {
  return {color.red / 255.0, color.green / 255.0, color.blue / 255.0, color.alpha / 255.0};
}

// The window's own background shows until the web view first paints.
void paint_background(GtkWindow* window, const Rgba& color) {
  // CSS rgba() takes the colour channels as 0–255 but alpha as a fraction, so only alpha is
  // divided: alpha 128 prints as "0.502".
  char css[96];
  std::snprintf(css, sizeof css, "window { background-color: rgba(%u,%u,%u,%.3f); }",
                color.red, color.green, color.blue, color.alpha / 255.0);
  // The style context keeps its own reference to the provider, so dropping ours at the end of the
  // scope leaves the rule in place.
  auto provider = gtk::adopt(gtk_css_provider_new());
  gtk_css_provider_load_from_data(provider.get(), css, -1, nullptr);
  gtk_style_context_add_provider(gtk_widget_get_style_context(GTK_WIDGET(window)),
                                 GTK_STYLE_PROVIDER(provider.get()),
                                 GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
}

// Builds a Window handle from the shared pointer so each handler can act on its window. The copy
// below means a handler added during the loop first runs on the next event.
void notify(WindowImpl& impl, const std::shared_ptr<WindowImpl>& self, WindowEvent event) {
  Window window(self);
  auto handlers = impl.handlers;  // a handler may add another
  for (auto& handler : handlers) handler(window, event);
}

void on_focus(AppImpl& app, const std::weak_ptr<WindowImpl>& weak, bool gained) {
  auto window = weak.lock();
  if (!window) return;
  notify(*window, window, gained ? WindowEvent::focused : WindowEvent::unfocused);
  app.deliver_to_pages(window->label, gained ? "tavlora://focus" : "tavlora://blur", "null");
}

// The destroyed flag turns a second destroy signal into a no-op, so handlers hear destroyed and
// the app forgets the label only once.
void on_destroy(AppImpl& app, const std::weak_ptr<WindowImpl>& weak) {
  auto window = weak.lock();
  if (!window || window->destroyed) return;
  window->destroyed = true;
  notify(*window, window, WindowEvent::destroyed);
  // Handlers may hold a handle of their window; none runs again.
  window->handlers.clear();
  window->geometry_handlers.clear();
  app.forget_window(window->label);
}

// A new page starts with no listeners. A load that starts may still end
// with the page in place (no content, a download), so only a commit counts.
void on_load_changed(AppImpl& app, const std::weak_ptr<WindowImpl>& weak, WebKitLoadEvent event) {
  auto window = weak.lock();
  if (event != WEBKIT_LOAD_COMMITTED || !window) return;
  app.forget_page(window->label);
}

}  // namespace

// Returns an empty string for a web view that has no label attached.
std::string webview_label_of(WebKitWebView* webview) {
  const auto* label = static_cast<const char*>(g_object_get_data(G_OBJECT(webview), label_key));
  return label ? label : "";
}

std::shared_ptr<WindowImpl> make_window(AppImpl& app, const WindowConfig& config) {
  auto impl = std::make_shared<WindowImpl>();
  impl->label = config.label;
  GtkWindow* window = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
  impl->window = gtk::ref(window);

  gtk_window_set_title(window, config.title.c_str());
  gtk_window_set_default_size(window, static_cast<int>(config.width),
                              static_cast<int>(config.height));
  // Hints are set only when some bound is given. An unset minimum side becomes 0 and an unset
  // maximum side becomes G_MAXSHORT, so max_width 800 alone caps only the width.
  if (config.min_width || config.min_height || config.max_width || config.max_height) {
    GdkGeometry geometry{};
    int hints = 0;
    if (config.min_width || config.min_height) {
      geometry.min_width = static_cast<int>(config.min_width.value_or(0));
      geometry.min_height = static_cast<int>(config.min_height.value_or(0));
      hints |= GDK_HINT_MIN_SIZE;
    }
    if (config.max_width || config.max_height) {
      geometry.max_width = static_cast<int>(config.max_width.value_or(G_MAXSHORT));
      geometry.max_height = static_cast<int>(config.max_height.value_or(G_MAXSHORT));
      hints |= GDK_HINT_MAX_SIZE;
    }
    gtk_window_set_geometry_hints(window, nullptr, &geometry, static_cast<GdkWindowHints>(hints));
  }
  // An explicit place needs both x and y. With only one of them, the window is centred if asked;
  // otherwise no position is set here.
  if (config.x && config.y) {
    gtk_window_move(window, static_cast<int>(*config.x), static_cast<int>(*config.y));
  } else if (config.center) {
    gtk_window_set_position(window, GTK_WIN_POS_CENTER);
  }
  gtk_window_set_decorated(window, config.decorations);
  gtk_window_set_resizable(window, config.resizable);
  if (config.window_classname) {
    // The instance name is the window's class; the class stays the program's,
    // which is what desktops group windows by.
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    gtk_window_set_wmclass(window, config.window_classname->c_str(), gdk_get_program_class());
    G_GNUC_END_IGNORE_DEPRECATIONS
  }

  // Every window shares the app's web context and user content manager.
  auto* webview = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context",
                                               app.web_context.get(), "user-content-manager",
                                               app.content_manager.get(), nullptr));
  impl->webview = gtk::ref(webview);
  // The copied label is freed with g_free when the web view's data is released.
  g_object_set_data_full(G_OBJECT(webview), label_key, g_strdup(config.label.c_str()), g_free);
  if (config.background_color) {
    const GdkRGBA color = to_gdk(*config.background_color);
    webkit_web_view_set_background_color(webview, &color);
    paint_background(window, *config.background_color);
  }
  std::weak_ptr<WindowImpl> weak = impl;
  // The callbacks hold no strong reference to the WindowImpl, so the signals alone do not keep it
  // alive.
  AppImpl* owner = &app;
  gtk::connect_signal<void(WebKitWebView*, WebKitLoadEvent)>(
      webview, "load-changed",
      [owner, weak](WebKitWebView*, WebKitLoadEvent event) { on_load_changed(*owner, weak, event); });
  // The engine starts the page's process with the load; the menu bar and
  // the rest are made while that process comes up.
  const std::string url = std::string(app_origin) + "/" + config.url;
  webkit_web_view_load_uri(webview, url.c_str());
  if (app.menu) {
    // The accelerator group goes on the window so the menu bar's shortcuts work in it.
    auto accelerators = gtk::adopt(gtk_accel_group_new());
    gtk_window_add_accel_group(window, accelerators.get());
    GtkWidget* column = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
    gtk_box_pack_start(GTK_BOX(column),
                       make_menu_bar(app, impl, *app.menu, accelerators.get(),
                                     config.background_color),
                       FALSE, FALSE, 0);
    // Only the web view expands and fills; the menu bar keeps its natural height.
    gtk_box_pack_start(GTK_BOX(column), GTK_WIDGET(webview), TRUE, TRUE, 0);
    gtk_container_add(GTK_CONTAINER(window), column);
    // gtk_widget_show is not recursive, so the column and the web view are shown one by one, and
    // the window is shown last, if at all.
    gtk_widget_show(column);
  } else {
    gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(webview));
  }
  gtk_widget_show(GTK_WIDGET(webview));

  // Returning FALSE lets GTK's own focus handling run as well.
  gtk::connect_signal<gboolean(GtkWidget*, GdkEvent*)>(
      window, "focus-in-event", [owner, weak](GtkWidget*, GdkEvent*) {
        on_focus(*owner, weak, true);
        return FALSE;
      });
  gtk::connect_signal<gboolean(GtkWidget*, GdkEvent*)>(
      window, "focus-out-event", [owner, weak](GtkWidget*, GdkEvent*) {
        on_focus(*owner, weak, false);
        return FALSE;
      });
  gtk::connect_signal<void(GtkWidget*)>(window, "destroy",
                                        [owner, weak](GtkWidget*) { on_destroy(*owner, weak); });
  // The window is shown only after every signal is connected, so its first focus and destroy
  // events reach the callbacks; a hidden window stays hidden.
  if (config.visible) gtk_widget_show(GTK_WIDGET(window));
  return impl;
}

}  // namespace tavlora::host::detail
