// A GTK window holding one WebKit web view: the backend's NativeWindow.
// Made in web_view_window.cpp, with what it reports; its operations in
// window_operations.cpp; its geometry reports in window_geometry.cpp.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "host/core/native_window.h"
#include "host/gtk/gobject_ptr.h"
#include "host/menu.h"

namespace tavlora::host::gtk {

// What the app's windows share: the engine's context and the scripts every
// page gets.
struct WebEngine {
  GObjectPtr<WebKitWebContext> context;
  GObjectPtr<WebKitUserContentManager> content;
};

class WebViewWindow final : public NativeWindow {
 public:
  // Makes the window, starts loading `url`, and shows it when the
  // configuration says so.
  static std::unique_ptr<WebViewWindow> create(const WebEngine& engine, const WindowConfig& config,
                                               const std::string& url, const Menu* menu,
                                               std::weak_ptr<WindowEvents> events);

  void evaluate_script(const std::string& script) override;
  void act(WindowAction action) override;
  WindowFacts facts() const override;
  void set_decorated(bool decorated) override;
  void move_to(int x, int y) override;
  void resize(int width, int height) override;
  Result<void> set_icon(std::span<const std::uint8_t> encoded) override;
  Result<void> set_icon(const RgbaImage& image) override;
  void watch_geometry() override;

  // Null once destroyed.
  GtkWindow* live() const { return destroyed_ ? nullptr : window_.get(); }
  WebKitWebView* webview() const { return webview_.get(); }
  GdkPixbuf* icon() const { return icon_.get(); }
  const std::weak_ptr<WindowEvents>& events() const { return events_; }

 private:
  explicit WebViewWindow(std::weak_ptr<WindowEvents> events) : events_(std::move(events)) {}
  Result<void> apply_icon(GObjectPtr<GdkPixbuf> icon);

  GObjectPtr<GtkWindow> window_;  // a reference beside GTK's own
  GObjectPtr<WebKitWebView> webview_;
  std::weak_ptr<WindowEvents> events_;
  bool destroyed_ = false;
  bool watching_geometry_ = false;
  GObjectPtr<GdkPixbuf> icon_;
  // The image last made from borrowed RGBA pixels, set again as it is when
  // the same pixels come back.
  GObjectPtr<GdkPixbuf> rgba_icon_;
};

// The label of the web view as stored on it at creation, or empty; it
// lives as long as the web view.
std::string_view webview_label_of(WebKitWebView* webview);

// The GTK window behind a handle of the app's, or null once it is gone.
GtkWindow* gtk_window_of(const Window& window);

}  // namespace tavlora::host::gtk
