/*
 * Implements the app's Window handle on GTK over a detail::WindowImpl. Each operation first asks
 * live for the GTK window and does nothing, or fails, once the window is destroyed. State queries
 * read the window system's flags through state_of. Icons come from encoded bytes or borrowed RGBA
 * pixels, and both go through apply_icon, which scales large images and keeps the result on the
 * impl.
 */
#include "host/window.h"

#include <algorithm>

#include <gtk/gtk.h>

#include "host/gtk/main_thread.h"
#include "host/gtk/window_geometry.h"
#include "host/gtk/window_impl.h"

namespace tavlora::host {
namespace {

GtkWindow* live(const detail::WindowImpl& impl) {
  // The flag, not the pointer, tells whether the window is still usable.
  return impl.destroyed ? nullptr : impl.window.get();
}

// As the window system last reported it; nothing before the window is shown.
GdkWindowState state_of(GtkWindow* window) {
  // A window not yet realized has no GdkWindow; its state then reads as empty, so every flag test
  // is false.
  GdkWindow* shown = window ? gtk_widget_get_window(GTK_WIDGET(window)) : nullptr;
  return shown ? gdk_window_get_state(shown) : GdkWindowState{};
}

// Window managers read the icon from a window property, which X caps in
// size; GTK drops an icon too large for it, so large images are scaled.
constexpr int largest_icon = 256;

Result<void> apply_icon(detail::WindowImpl& impl, gtk::GObjectPtr<GdkPixbuf> icon) {
  if (!icon) return unexpected(std::string("unreadable image"));
  const int width = gdk_pixbuf_get_width(icon.get());
  const int height = gdk_pixbuf_get_height(icon.get());
  if (width > largest_icon || height > largest_icon) {
    // The scale comes from the longer side, which keeps the aspect ratio. A 512 by 256 image gives
    // a scale of 0.5 and becomes 256 by 128. The max with 1 keeps a very thin image from reaching
    // zero width or height.
    const double scale = static_cast<double>(largest_icon) / std::max(width, height);
    icon = gtk::adopt(gdk_pixbuf_scale_simple(icon.get(), std::max(1, static_cast<int>(width * scale)),
                                              std::max(1, static_cast<int>(height * scale)),
                                              GDK_INTERP_HYPER));
  }
  GtkWindow* window = live(impl);
  if (!window) return unexpected(std::string("the window is gone"));
  gtk_window_set_icon(window, icon.get());
  impl.icon = std::move(icon);
  return {};
}

bool made_from(GdkPixbuf* made, const RgbaImage& image) {
  // The same pixel pointer and the same size mean the cached image already wraps these very
  // pixels.
  return gdk_pixbuf_read_pixels(made) == image.rgba.data() &&
         gdk_pixbuf_get_width(made) == static_cast<int>(image.width) &&
         gdk_pixbuf_get_height(made) == static_cast<int>(image.height);
}

}  // namespace

const std::string& Window::label() const { return impl_->label; }
// Both labels read the one field, so a window and its web view share their label.
const std::string& Window::webview_label() const { return impl_->label; }
bool Window::exists() const { return !impl_->destroyed; }

void Window::show() {
  if (GtkWindow* window = live(*impl_)) gtk_widget_show(GTK_WIDGET(window));
}

// Presenting a minimized window would restore it; it stays as it is.
void Window::set_focus() {
  GtkWindow* window = live(*impl_);
  if (!window || (state_of(window) & GDK_WINDOW_STATE_ICONIFIED)) return;
  gtk_window_present(window);
}

void Window::minimize() {
  if (GtkWindow* window = live(*impl_)) gtk_window_iconify(window);
}

void Window::toggle_maximize() {
  GtkWindow* window = live(*impl_);
  if (!window) return;
  if (gtk_window_is_maximized(window)) {
    gtk_window_unmaximize(window);
  } else {
    gtk_window_maximize(window);
  }
}

void Window::start_dragging() {
  GtkWindow* window = live(*impl_);
  if (!window) return;
  // The drag starts at the pointer's current place on the display's default seat, with button 1
  // and the current event's time.
  GdkSeat* seat = gdk_display_get_default_seat(gtk_widget_get_display(GTK_WIDGET(window)));
  int x = 0;
  int y = 0;
  gdk_device_get_position(gdk_seat_get_pointer(seat), nullptr, &x, &y);
  gtk_window_begin_move_drag(window, 1, x, y, gtk_get_current_event_time());
}

void Window::close() {
  if (GtkWindow* window = live(*impl_)) gtk_window_close(window);
}

void Window::destroy() {
  if (GtkWindow* window = live(*impl_)) gtk_widget_destroy(GTK_WIDGET(window));
}

bool Window::is_focused() const {
  GtkWindow* window = live(*impl_);
  return window && gtk_window_has_toplevel_focus(window);
}

bool Window::is_visible() const {
  GtkWindow* window = live(*impl_);
  return window && gtk_widget_get_visible(GTK_WIDGET(window));
}

ScreenRect Window::place_and_size() const {
  ScreenRect rect;
  if (GtkWindow* window = live(*impl_)) {
    gtk_window_get_position(window, &rect.x, &rect.y);
    gtk_window_get_size(window, &rect.width, &rect.height);
  }
  return rect;
}

bool Window::is_maximized() const { return state_of(live(*impl_)) & GDK_WINDOW_STATE_MAXIMIZED; }

bool Window::is_fullscreen() const { return state_of(live(*impl_)) & GDK_WINDOW_STATE_FULLSCREEN; }

bool Window::is_decorated() const {
  GtkWindow* window = live(*impl_);
  return window && gtk_window_get_decorated(window);
}

void Window::set_decorated(bool decorated) {
  if (GtkWindow* window = live(*impl_)) gtk_window_set_decorated(window, decorated);
}

void Window::move_to(int x, int y) {
  GtkWindow* window = live(*impl_);
  if (!window) return;
  // The placement policy set at creation, such as centering, is dropped first so that it does not
  // override the move.
  gtk_window_set_position(window, GTK_WIN_POS_NONE);
  gtk_window_move(window, x, y);
}

void Window::resize(int width, int height) {
  if (GtkWindow* window = live(*impl_)) gtk_window_resize(window, width, height);
}

void Window::maximize() {
  if (GtkWindow* window = live(*impl_)) gtk_window_maximize(window);
}

void Window::fullscreen() {
  if (GtkWindow* window = live(*impl_)) gtk_window_fullscreen(window);
}

Result<void> Window::set_icon(std::span<const std::uint8_t> encoded) {
  auto loader = gtk::adopt(gdk_pixbuf_loader_new());
  GError* raw_error = nullptr;
  // The bytes are written in one go and then the loader is closed, which is where an incomplete
  // image fails. The first error from either step is reported, with a fixed text when no error
  // came back.
  if (!gdk_pixbuf_loader_write(loader.get(), encoded.data(), encoded.size(), &raw_error) ||
      !gdk_pixbuf_loader_close(loader.get(), &raw_error)) {
    gtk::GErrorPtr error(raw_error);
    return unexpected(std::string(error ? error->message : "unreadable image"));
  }
  GdkPixbuf* pixbuf = gdk_pixbuf_loader_get_pixbuf(loader.get());
  if (!pixbuf) return unexpected(std::string("unreadable image"));
  // The loader owns the image it returns, so a reference of our own is taken before the loader is
  // released.
  return apply_icon(*impl_, gtk::ref(pixbuf));
}

Result<void> Window::set_icon(const RgbaImage& image) {
  if (image.width == 0 || image.height == 0 ||
      image.rgba.size() != std::size_t{image.width} * image.height * 4) {
    return unexpected(std::string("invalid RGBA image"));
  }
  // The pixels are the program's read-only data: the image is made over
  // them once, and never copied. It holds them as plain pixels, not as
  // GBytes: GDK reads an icon with gdk_pixbuf_get_pixels to hand it to the
  // window system, which copies pixels held as GBytes into the image.
  auto& made = impl_->rgba_icon;
  // Otherwise a new image replaces the cached one; a repeated call with the same pixels reuses it.
  if (!made || !made_from(made.get(), image)) {
    // With no destroy function, the image borrows the pixels and never frees them. The row stride
    // is four bytes per pixel, with no padding.
    made = gtk::adopt(gdk_pixbuf_new_from_data(
        image.rgba.data(), GDK_COLORSPACE_RGB, TRUE, 8, static_cast<int>(image.width),
        static_cast<int>(image.height), static_cast<int>(image.width * 4), nullptr, nullptr));
  }
  return apply_icon(*impl_, gtk::ref(made.get()));
}

void Window::on_window_event(WindowEventHandler handler) {
  impl_->handlers.push_back(std::move(handler));
}

void Window::on_geometry_change(GeometryHandler handler) {
  detail::add_geometry_handler(impl_, std::move(handler));
}

void Window::run_on_main_thread(std::function<void()> work) const {
  gtk::run_on_main(std::move(work));
}

}  // namespace tavlora::host
