#include <algorithm>

#include "host/gtk/web_view_window.h"

namespace tavlora::host::gtk {
namespace {

// As the window system last reported it; nothing before the window is shown.
GdkWindowState state_of(GtkWindow* window) {
  GdkWindow* shown = window ? gtk_widget_get_window(GTK_WIDGET(window)) : nullptr;
  return shown ? gdk_window_get_state(shown) : GdkWindowState{};
}

// Window managers read the icon from a window property, which X caps in
// size; GTK drops an icon too large for it, so large images are scaled.
constexpr int largest_icon = 256;

bool made_from(GdkPixbuf* made, const RgbaImage& image) {
  return gdk_pixbuf_read_pixels(made) == image.rgba.data() &&
         gdk_pixbuf_get_width(made) == static_cast<int>(image.width) &&
         gdk_pixbuf_get_height(made) == static_cast<int>(image.height);
}

void start_dragging(GtkWindow* window) {
  GdkSeat* seat = gdk_display_get_default_seat(gtk_widget_get_display(GTK_WIDGET(window)));
  int x = 0;
  int y = 0;
  gdk_device_get_position(gdk_seat_get_pointer(seat), nullptr, &x, &y);
  gtk_window_begin_move_drag(window, 1, x, y, gtk_get_current_event_time());
}

}  // namespace

void WebViewWindow::act(WindowAction action) {
  GtkWindow* window = live();
  if (!window) return;
  switch (action) {
    case WindowAction::show: return gtk_widget_show(GTK_WIDGET(window));
    case WindowAction::set_focus:
      // Presenting a minimized window would restore it; it stays as it is.
      if (state_of(window) & GDK_WINDOW_STATE_ICONIFIED) return;
      return gtk_window_present(window);
    case WindowAction::minimize: return gtk_window_iconify(window);
    case WindowAction::toggle_maximize:
      if (gtk_window_is_maximized(window)) return gtk_window_unmaximize(window);
      return gtk_window_maximize(window);
    case WindowAction::maximize: return gtk_window_maximize(window);
    case WindowAction::fullscreen: return gtk_window_fullscreen(window);
    case WindowAction::start_dragging: return start_dragging(window);
    case WindowAction::close: return gtk_window_close(window);
    case WindowAction::destroy: return gtk_widget_destroy(GTK_WIDGET(window));
  }
}

WindowFacts WebViewWindow::facts() const {
  WindowFacts facts;
  GtkWindow* window = live();
  if (!window) return facts;
  gtk_window_get_position(window, &facts.place.x, &facts.place.y);
  gtk_window_get_size(window, &facts.place.width, &facts.place.height);
  facts.visible = gtk_widget_get_visible(GTK_WIDGET(window));
  facts.focused = gtk_window_has_toplevel_focus(window);
  const GdkWindowState state = state_of(window);
  facts.maximized = state & GDK_WINDOW_STATE_MAXIMIZED;
  facts.fullscreen = state & GDK_WINDOW_STATE_FULLSCREEN;
  facts.decorated = gtk_window_get_decorated(window);
  return facts;
}

void WebViewWindow::set_decorated(bool decorated) {
  if (GtkWindow* window = live()) gtk_window_set_decorated(window, decorated);
}

void WebViewWindow::move_to(int x, int y) {
  GtkWindow* window = live();
  if (!window) return;
  gtk_window_set_position(window, GTK_WIN_POS_NONE);
  gtk_window_move(window, x, y);
}

void WebViewWindow::resize(int width, int height) {
  if (GtkWindow* window = live()) gtk_window_resize(window, width, height);
}

Result<void> WebViewWindow::apply_icon(GObjectPtr<GdkPixbuf> icon) {
  if (!icon) return unexpected(std::string("unreadable image"));
  const int width = gdk_pixbuf_get_width(icon.get());
  const int height = gdk_pixbuf_get_height(icon.get());
  if (width > largest_icon || height > largest_icon) {
    const double scale = static_cast<double>(largest_icon) / std::max(width, height);
    icon = adopt(gdk_pixbuf_scale_simple(icon.get(), std::max(1, static_cast<int>(width * scale)),
                                         std::max(1, static_cast<int>(height * scale)),
                                         GDK_INTERP_HYPER));
  }
  GtkWindow* window = live();
  if (!window) return unexpected(std::string("the window is gone"));
  gtk_window_set_icon(window, icon.get());
  icon_ = std::move(icon);
  return {};
}

Result<void> WebViewWindow::set_icon(std::span<const std::uint8_t> encoded) {
  auto loader = adopt(gdk_pixbuf_loader_new());
  GError* raw_error = nullptr;
  if (!gdk_pixbuf_loader_write(loader.get(), encoded.data(), encoded.size(), &raw_error) ||
      !gdk_pixbuf_loader_close(loader.get(), &raw_error)) {
    GErrorPtr error(raw_error);
    return unexpected(std::string(error ? error->message : "unreadable image"));
  }
  GdkPixbuf* pixbuf = gdk_pixbuf_loader_get_pixbuf(loader.get());
  if (!pixbuf) return unexpected(std::string("unreadable image"));
  return apply_icon(ref(pixbuf));
}

Result<void> WebViewWindow::set_icon(const RgbaImage& image) {
  // The pixels are the program's read-only data: the image is made over
  // them once, and never copied. It holds them as plain pixels, not as
  // GBytes: GDK reads an icon with gdk_pixbuf_get_pixels to hand it to the
  // window system, which copies pixels held as GBytes into the image.
  if (!rgba_icon_ || !made_from(rgba_icon_.get(), image)) {
    rgba_icon_ = adopt(gdk_pixbuf_new_from_data(
        image.rgba.data(), GDK_COLORSPACE_RGB, TRUE, 8, static_cast<int>(image.width),
        static_cast<int>(image.height), static_cast<int>(image.width * 4), nullptr, nullptr));
  }
  return apply_icon(ref(rgba_icon_.get()));
}

}  // namespace tavlora::host::gtk
