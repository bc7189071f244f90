#include "host/gtk/web_view_window.h"

#include <cstdio>

#include "host/gtk/glib_callback.h"
#include "host/gtk/menu_bar.h"

namespace tavlora::host::gtk {
namespace {

constexpr const char* label_key = "tavlora-label";

GdkRGBA to_gdk(const Rgba& color) {
  return {color.red / 255.0, color.green / 255.0, color.blue / 255.0, color.alpha / 255.0};
}

// The window's own background shows until the web view first paints.
void paint_background(GtkWindow* window, const Rgba& color) {
  char css[96];
  std::snprintf(css, sizeof css, "window { background-color: rgba(%u,%u,%u,%.3f); }",
                color.red, color.green, color.blue, color.alpha / 255.0);
  auto provider = adopt(gtk_css_provider_new());
  gtk_css_provider_load_from_data(provider.get(), css, -1, nullptr);
  gtk_style_context_add_provider(gtk_widget_get_style_context(GTK_WIDGET(window)),
                                 GTK_STYLE_PROVIDER(provider.get()),
                                 GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
}

void apply_config(GtkWindow* window, const WindowConfig& config) {
  gtk_window_set_title(window, config.title.c_str());
  gtk_window_set_default_size(window, static_cast<int>(config.width),
                              static_cast<int>(config.height));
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
}

// Tells the app what happened, while it still has the window.
template <class Tell>
void tell(const std::weak_ptr<WindowEvents>& events, Tell&& what) {
  if (auto listening = events.lock()) what(*listening);
}

}  // namespace

std::string_view webview_label_of(WebKitWebView* webview) {
  const auto* label = static_cast<const char*>(g_object_get_data(G_OBJECT(webview), label_key));
  return label ? label : "";
}

GtkWindow* gtk_window_of(const Window& window) {
  return static_cast<const WebViewWindow&>(window.native()).live();
}

std::unique_ptr<WebViewWindow> WebViewWindow::create(const WebEngine& engine,
                                                     const WindowConfig& config,
                                                     const std::string& url, const Menu* menu,
                                                     std::weak_ptr<WindowEvents> events) {
  std::unique_ptr<WebViewWindow> made(new WebViewWindow(events));
  GtkWindow* window = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
  made->window_ = ref(window);
  apply_config(window, config);

  auto* webview = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context",
                                               engine.context.get(), "user-content-manager",
                                               engine.content.get(), nullptr));
  made->webview_ = ref(webview);
  g_object_set_data_full(G_OBJECT(webview), label_key, g_strdup(config.label.c_str()), g_free);
  if (config.background_color) {
    const GdkRGBA color = to_gdk(*config.background_color);
    webkit_web_view_set_background_color(webview, &color);
    paint_background(window, *config.background_color);
  }
  // A new page starts with no listeners. A load that starts may still end
  // with the page in place (no content, a download), so only a commit counts.
  connect_signal<void(WebKitWebView*, WebKitLoadEvent)>(
      webview, "load-changed", [events](WebKitWebView*, WebKitLoadEvent event) {
        if (event == WEBKIT_LOAD_COMMITTED) tell(events, [](WindowEvents& e) { e.page_changed(); });
      });
  // The engine starts the page's process with the load; the menu bar and
  // the rest are made while that process comes up.
  webkit_web_view_load_uri(webview, url.c_str());
  if (menu) {
    auto accelerators = adopt(gtk_accel_group_new());
    gtk_window_add_accel_group(window, accelerators.get());
    GtkWidget* column = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
    gtk_box_pack_start(GTK_BOX(column),
                       make_menu_bar(*made, config.label, *menu, accelerators.get(),
                                     config.background_color),
                       FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(column), GTK_WIDGET(webview), TRUE, TRUE, 0);
    gtk_container_add(GTK_CONTAINER(window), column);
    gtk_widget_show(column);
  } else {
    gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(webview));
  }
  gtk_widget_show(GTK_WIDGET(webview));

  connect_signal<gboolean(GtkWidget*, GdkEvent*)>(
      window, "focus-in-event", [events](GtkWidget*, GdkEvent*) {
        tell(events, [](WindowEvents& e) { e.focus_changed(true); });
        return FALSE;
      });
  connect_signal<gboolean(GtkWidget*, GdkEvent*)>(
      window, "focus-out-event", [events](GtkWidget*, GdkEvent*) {
        tell(events, [](WindowEvents& e) { e.focus_changed(false); });
        return FALSE;
      });
  // The app's record of the window owns this object and lets it go only
  // once the window is destroyed, so it is there for the whole emission.
  connect_signal<void(GtkWidget*)>(window, "destroy", [self = made.get(), events](GtkWidget*) {
    self->destroyed_ = true;
    tell(events, [](WindowEvents& e) { e.destroyed(); });  // may let go of `self`
  });
  if (config.visible) gtk_widget_show(GTK_WIDGET(window));
  return made;
}

void WebViewWindow::evaluate_script(const std::string& script) {
  webkit_web_view_evaluate_javascript(webview_.get(), script.c_str(),
                                      static_cast<gssize>(script.size()), nullptr, nullptr,
                                      nullptr, nullptr, nullptr);
}

}  // namespace tavlora::host::gtk
