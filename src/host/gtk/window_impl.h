#pragma once

#include <string>
#include <vector>

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "host/gtk/gobject_ptr.h"
#include "host/window.h"

namespace tavlora::host::detail {

struct AppImpl;

struct WindowImpl {
  std::string label;
  gtk::GObjectPtr<GtkWindow> window;     // a reference beside GTK's own
  gtk::GObjectPtr<WebKitWebView> webview;
  bool destroyed = false;
  std::vector<WindowEventHandler> handlers;
  // The signals behind these are connected when the first is added.
  std::vector<GeometryHandler> geometry_handlers;
  gtk::GObjectPtr<GdkPixbuf> icon;
  // The image last made from borrowed RGBA pixels, set again as it is when
  // the same pixels come back.
  gtk::GObjectPtr<GdkPixbuf> rgba_icon;
};

// The web view's label as stored on it at creation, or empty.
std::string webview_label_of(WebKitWebView* webview);

std::shared_ptr<WindowImpl> make_window(AppImpl& app, const WindowConfig& config);

}  // namespace tavlora::host::detail
